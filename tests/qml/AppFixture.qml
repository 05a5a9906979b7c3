import QtQuick
import QtTest
import Qovara
import QovaraTest

// What the tests that start where a person starts share: the app's navigator on the home screen,
// or the whole app opened with a pairing link, and waiting until the stack is at rest.
// `testCase` runs the checks.
Item {
    id: fixture

    required property TestCase testCase

    Component {
        id: navigatorComponent

        Navigator {
            width: fixture.testCase.width
            height: fixture.testCase.height
            focus: true
        }
    }

    Component {
        id: appComponent

        QvoApp {}
    }

    // The navigator on the home screen, `size` or the test's, over a network with one Wi‑Fi
    // address; the home screen is `get(0)`.
    function openHome(size) {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const stack = testCase.createTemporaryObject(navigatorComponent, testCase, {
            controller: Fixture.controller(), screens: Fixture.screens()
        });
        if (size) {
            stack.width = size.width;
            stack.height = size.height;
        }
        stack.openHome();
        stack.forceActiveFocus();
        return stack;
    }

    // The app's window opened with `pairingLink`, `size` when given; its stack of pages.
    function openApp(pairingLink, size) {
        const properties = {
            controller: Fixture.controller(), screens: Fixture.screens(),
            pairingLink: pairingLink, visible: true
        };
        if (size) {
            properties.width = size.width;
            properties.height = size.height;
        }
        const app = testCase.createTemporaryObject(appComponent, null, properties);
        return testCase.findChild(app.contentItem, "stack");
    }

    function settle(stack) {
        testCase.tryCompare(stack, "busy", false);
        testCase.waitForRendering(stack);
    }
}
