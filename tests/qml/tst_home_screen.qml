import QtQuick
import QtQuick.Controls
import QtTest
import Qovara
import QovaraTest
import "TestHelpers.js" as Helpers

TestCase {
    id: testCase

    name: "HomeScreen"
    width: 412
    height: 915
    when: windowShown
    visible: true

    Component {
        id: homeComponent

        HomeScreen {
            width: testCase.width
            height: testCase.height
        }
    }

    function test_textsTilesAndSettings() {
        const home = createTemporaryObject(homeComponent, testCase, {
            controller: Fixture.controller(),
            screens: Fixture.screens()
        });
        verify(home);
        waitForRendering(home);

        const texts = Helpers.visibleTexts(home);
        for (const expected of ["QVO", "Qovara",
                                "Use this device as a wireless controller, or turn it into a host that other phones and tablets connect to.",
                                "Be a Controller", "Connect to a host and play with custom layouts",
                                "Be a Host", "Show a QR code and accept controller connections",
                                "Wi\u2011Fi \u00b7 USB cable \u00b7 Bluetooth coming soon"]) {
            verify(texts.includes(expected), expected);
        }

        const controllerTile = findChild(home, "controllerTile");
        const hostTile = findChild(home, "hostTile");
        for (const tile of [controllerTile, hostTile]) {
            verify(tile.visible && tile.enabled, tile.text);
            verify(tile.width > 0 && tile.height > 0, tile.text);
        }
        verify(controllerTile.mapToItem(home, 0, 0).y < hostTile.mapToItem(home, 0, 0).y);
        verify(controllerTile.emphasized);
        verify(!hostTile.emphasized);

        const settingsButton = findChild(home, "settingsButton");
        compare(settingsButton.toolTip, "Settings");
        mouseClick(settingsButton);
        tryCompare(findChild(home, "settingsSheet"), "opened", true);
    }

    Component {
        id: stackComponent

        StackView {
            width: testCase.width
            height: testCase.height
        }
    }

    // The host tile leads through the picker to the host screen, which replaces the picker, so
    // back returns home; the controller tile leads to the picker too.
    function test_navigation() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const stack = createTemporaryObject(stackComponent, testCase);
        const home = stack.push(homeComponent, {
            controller: Fixture.controller(),
            screens: Fixture.screens()
        });
        mouseClick(findChild(home, "hostTile"));
        tryCompare(stack, "depth", 2);
        tryCompare(stack, "busy", false);
        const picker = stack.currentItem;
        compare(picker.model.title, "Host transport");
        tryCompare(picker.model, "probing", false);
        mouseClick(findChild(picker, "lanTile"));
        tryCompare(stack, "busy", false);
        compare(stack.depth, 2);
        const model = stack.currentItem.model;
        compare(model.title, "Host · Wi‑Fi / LAN");
        tryCompare(model, "running", true);

        stack.pop();
        tryCompare(stack, "busy", false);
        compare(stack.currentItem, home);

        mouseClick(findChild(home, "controllerTile"));
        tryCompare(stack, "depth", 2);
        tryCompare(stack, "busy", false);
        compare(stack.currentItem.model.title, "Controller transport");
        compare(stack.currentItem.model.heading, "How will this controller connect?");
    }
}
