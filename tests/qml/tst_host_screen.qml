import QtQuick
import QtTest
import Qovara
import QovaraTest
import "TestHelpers.js" as Helpers

TestCase {
    id: testCase

    name: "HostScreen"
    width: 412
    height: 915
    when: windowShown
    visible: true

    Component {
        id: hostComponent

        HostScreen {
            width: testCase.width
            height: testCase.height
        }
    }

    function cleanup() {
        Fixture.closeControllers();
    }

    // The running host shows what a controller needs, and a controller that joins over loopback
    // appears with its slot badge, then its layout once its play screen reports one.
    function test_showsQrPinAndControllers() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const model = Fixture.screens().hostScreen("lan", Fixture.availability());
        const host = createTemporaryObject(hostComponent, testCase, { model: model });
        tryCompare(model, "running", true);
        waitForRendering(host);

        const qr = findChild(host, "qrCode");
        verify(qr.visible && qr.width >= 200);
        verify(qr.text.startsWith("qvo://pair?v=1&ip=192.168.1.20&port="));
        verify(!findChild(host, "noAddressBox").visible);
        compare(findChild(host, "pinText").text, model.pin);
        compare(model.pin.length, 6);

        const texts = Helpers.visibleTexts(host);
        for (const expected of ["Host \u00b7 Wi\u2011Fi / LAN", "Studio PC", "Network online",
                                "Listening :" + qr.text.match(/port=(\d+)/)[1], "PIN",
                                "Scan this QR from the controller app on the same network.",
                                "Can't scan? Show manual details",
                                "Connected controllers (0)",
                                "Waiting for a controller to connect\u2026"]) {
            verify(texts.includes(expected), expected);
        }

        const oldPin = model.pin;
        mouseClick(findChild(host, "newPinButton"));
        verify(model.pin !== oldPin);
        compare(findChild(host, "pinText").text, model.pin);
        verify(qr.text.includes("pin=" + model.pin));

        const port = Number(qr.text.match(/port=(\d+)/)[1]);
        compare(Fixture.joinController(port, model.pin, "Pixel 8"), "welcome slot 0");
        tryCompare(findChild(host, "controllersHeading"), "text", "Connected controllers (1)");
        tryVerify(() => findChild(host, "slotBadge") !== null);
        compare(findChild(host, "slotBadge").text, "1");
        compare(findChild(host, "controllerSubtitle").text, "android");

        Fixture.reportLayout("Racing");
        // The list is rebuilt on every change: look the row up afresh.
        tryVerify(() => findChild(host, "controllerSubtitle").text === "android \u00b7 Racing");
        compare(findChild(host, "slotBadge").text, "1");

        mouseClick(findChild(host, "manualButton"));
        tryVerify(() => Helpers.visibleTexts(host).includes("192.168.1.20 : " + port + "\nWi\u2011Fi / LAN \u00b7 wlan0"));
        verify(Helpers.visibleTexts(host).includes("Hide manual connection details"));
    }

    function test_noAddress() {
        Fixture.setNetwork([]);
        const model = Fixture.screens().hostScreen("cable", Fixture.availability());
        const host = createTemporaryObject(hostComponent, testCase, { model: model });
        tryCompare(model, "running", true);
        verify(!findChild(host, "qrCode").visible);
        verify(findChild(host, "noAddressBox").visible);
        const texts = Helpers.visibleTexts(host);
        for (const expected of ["No network",
                                "No usable address for this transport yet.\nConnect Wi\u2011Fi / Ethernet or enable USB tethering.",
                                "Enable USB tethering on the phone, then scan this QR from the controller app."]) {
            verify(texts.includes(expected), expected);
        }
    }
}
