import QtQuick
import QtTest
import Qovara
import Qovara.Widgets
import QovaraTest
import "TestHelpers.js" as Helpers

TestCase {
    id: testCase

    name: "TransportPickerScreen"
    width: 412
    height: 915
    when: windowShown
    visible: true

    Component {
        id: pickerComponent

        TransportPickerScreen {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: snackComponent

        QvoSnackBar {}
    }

    SignalSpy {
        id: selectedSpy
        signalName: "selected"
    }

    // A device with no network at all: every transport reads unavailable, the interface card
    // says so, Wi-Fi still continues with its hint and Bluetooth keeps the picker.
    function test_noNetwork() {
        Fixture.setNetwork([]);
        const snackBar = createTemporaryObject(snackComponent, testCase);
        const picker = createTemporaryObject(pickerComponent, testCase, {
            model: Fixture.screens().transportPicker(TransportPickerModel.Host),
            messenger: snackBar
        });
        selectedSpy.clear();
        selectedSpy.target = picker;
        tryCompare(picker.model, "probing", false);
        waitForRendering(picker);

        const texts = Helpers.visibleTexts(picker);
        for (const expected of ["Host transport", "How will this host connect?",
                                "QVO checks what is available on this device right now. Pick the link both devices will share.",
                                "Wi\u2011Fi / LAN", "Offline", "USB cable", "Not detected",
                                "Bluetooth", "Coming soon", "Detected interfaces",
                                "No local network address found. Turn on Wi\u2011Fi, plug in Ethernet, or enable USB tethering, then tap refresh."]) {
            verify(texts.includes(expected), expected);
        }
        verify(findChild(picker, "refreshButton").enabled);

        mouseClick(findChild(picker, "bluetoothTile"));
        tryCompare(snackBar, "opened", true);
        compare(snackBar.text, "Bluetooth pairing is not available yet. Use Wi\u2011Fi / LAN for now.");
        compare(snackBar.timeout, 4000);
        compare(selectedSpy.count, 0);
        verifySnackBarPainted(snackBar);

        mouseClick(findChild(picker, "lanTile"));
        compare(snackBar.text, "No Wi\u2011Fi / LAN address detected yet \u2014 connect to a network on the next screen.");
        compare(selectedSpy.count, 1);
        compare(selectedSpy.signalArguments[0][0], "lan");
    }

    // The snack bar is painted at the bottom of the window, above the page: it has a real size,
    // and its text's light pixels stand out on its dark surface.
    function verifySnackBarPainted(snackBar) {
        const window = testCase.Window.window;
        tryCompare(snackBar, "opacity", 1);
        waitForRendering(window.contentItem);
        const box = snackBar.background;
        const topLeft = box.mapToItem(window.contentItem, 0, 0);
        verify(box.width > 200 && box.height >= 40, box.width + "x" + box.height);
        verify(topLeft.y + box.height <= window.height, "inside the window");
        verify(topLeft.y + box.height >= window.height - 32, "at the bottom");

        const image = grabImage(window.contentItem);
        let textPixels = 0;
        for (let x = Math.ceil(topLeft.x); x < topLeft.x + box.width; x += 2) {
            for (let y = Math.ceil(topLeft.y); y < topLeft.y + box.height; y += 2) {
                const pixel = image.pixel(x, y);
                if (pixel.r + pixel.g + pixel.b > 1.8)
                    ++textPixels;
            }
        }
        verify(textPixels > 30, "text pixels: " + textPixels);
    }

    function test_interfacesListed() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" },
                            { address: "192.168.42.129", interfaceName: "usb0", kind: "usb" }]);
        const picker = createTemporaryObject(pickerComponent, testCase, {
            model: Fixture.screens().transportPicker(TransportPickerModel.Controller)
        });
        tryCompare(picker.model, "probing", false);
        const texts = Helpers.visibleTexts(picker);
        for (const expected of ["How will this controller connect?", "Online", "Detected",
                                "192.168.1.20", "Wi\u2011Fi / LAN \u00b7 wlan0",
                                "192.168.42.129", "USB tether / cable \u00b7 usb0"]) {
            verify(texts.includes(expected), expected);
        }
    }
}
