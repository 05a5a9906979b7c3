import QtQuick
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
            controller: Fixture.controller()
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
}
