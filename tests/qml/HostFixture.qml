import QtQuick
import QtTest
import Qovara.Host
import QovaraTest

// What the host screen tests share: the screen over the fake services, opened and running.
// `testCase` runs the checks.
Item {
    id: fixture

    required property TestCase testCase

    Component {
        id: hostComponent

        HostScreen {
            width: fixture.testCase.width
            height: fixture.testCase.height
        }
    }

    // A host screen of transport `kind` ("lan", "cable"), with `extra` properties, once its
    // host runs.
    function openHost(kind, extra) {
        const model = Fixture.screens().hostScreen(kind, Fixture.availability());
        const host = testCase.createTemporaryObject(hostComponent, testCase,
                                                    Object.assign({ model: model }, extra || {}));
        testCase.tryCompare(model, "running", true);
        testCase.waitForRendering(host);
        return host;
    }

    // The WebSocket port the pairing link of `host` names.
    function portOf(host) {
        return Number(host.model.pairing.qrData.match(/port=(\d+)/)[1]);
    }
}
