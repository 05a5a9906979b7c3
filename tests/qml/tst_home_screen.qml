import QtQuick
import QtQuick.Controls
import QtTest
import Qovara
import Qovara.Theme
import QovaraTest
import "TestHelpers.js" as Helpers

TestCase {
    id: testCase

    name: "HomeScreen"
    width: 412
    height: 915
    when: windowShown
    visible: true

    AppFixture {
        id: app
        testCase: testCase
    }

    function cleanup() {
        Fixture.closeControllers();
    }

    // The navigator on the home screen, `size` or the test's; `stack` and `home`.
    function openStack(size) {
        const stack = app.openHome(size);
        return { stack: stack, home: stack.get(0) };
    }

    // Both choices show whole, above the footer line, at phone sizes either way round.
    function test_bothChoicesWithoutScrolling_data() {
        return [
            { tag: "915x412", size: Qt.size(915, 412) },
            { tag: "412x700", size: Qt.size(412, 700) },
            { tag: "412x915", size: Qt.size(412, 915) }
        ];
    }

    function test_bothChoicesWithoutScrolling(data) {
        const opened = openStack(data.size);
        const home = opened.home;
        app.settle(opened.stack);
        const footer = findChild(home, "homeFooter");
        verify(footer && footer.visible);
        const footerTop = footer.mapToItem(home, 0, 0).y;
        for (const name of ["controllerTile", "hostTile"]) {
            const tile = findChild(home, name);
            const top = tile.mapToItem(home, 0, 0).y;
            verify(top >= home.header.height, name + " under the app bar at " + top);
            verify(top + tile.height <= footerTop, name + " ends at " + (top + tile.height)
                   + ", the footer starts at " + footerTop);
            const title = findChild(tile, "tileTitle");
            verify(title && !title.truncated, name + " reads " + (title && title.text) + " cut short");
        }
    }

    // Host tile, then the picker's Wi-Fi / LAN tile: the host screen replaces the picker.
    function openHostScreen(stack, home) {
        mouseClick(findChild(home, "hostTile"));
        tryCompare(stack, "depth", 2);
        app.settle(stack);
        tryCompare(stack.currentItem.model, "probing", false);
        mouseClick(findChild(stack.currentItem, "lanTile"));
        app.settle(stack);
        compare(stack.depth, 2);
        const model = stack.currentItem.model;
        tryCompare(model, "running", true);
        tryVerify(() => model.pairing.qrData.length > 0);
        return model;
    }

    function test_textsTilesAndSettings() {
        const home = openStack().home;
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
        // The first screen has nowhere to go back to.
        verify(!findChild(home, "backButton").visible);

        // The tooltip shows on hover and is gone once the sheet opens over it.
        const settingsButton = findChild(home, "settingsButton");
        mouseMove(settingsButton, 10, 10);
        tryVerify(() => Helpers.visibleTexts(Overlay.overlay).includes("Settings"));
        mouseClick(settingsButton);
        tryCompare(findChild(home, "settingsSheet"), "opened", true);
        tryVerify(() => !Helpers.visibleTexts(Overlay.overlay).includes("Settings"));
    }

    // Every way back leaves a pushed screen: its back button, Escape, Alt+Left, the Back key and
    // the mouse's back button. Leaving the host screen stops hosting: its port no longer answers.
    function test_waysBack() {
        const opened = openStack();
        const stack = opened.stack;
        const home = opened.home;

        const model = openHostScreen(stack, home);
        const port = Number(model.pairing.qrData.match(/port=(\d+)/)[1]);
        const back = findChild(stack.currentItem, "backButton");
        verify(back.visible);
        compare(back.toolTip, "Back");
        mouseClick(back);
        app.settle(stack);
        compare(stack.currentItem, home);
        verify(!model.running);
        compare(Fixture.joinController(port, model.pairing.pin, "Pixel 8"), "no connection");

        for (const way of ["Escape", "Alt+Left", "Back", "mouse"]) {
            mouseClick(findChild(home, "controllerTile"));
            tryCompare(stack, "depth", 2);
            app.settle(stack);
            if (way === "mouse")
                mouseClick(stack.currentItem, 20, stack.currentItem.height / 2, Qt.BackButton);
            else if (way === "Escape")
                keyClick(Qt.Key_Escape);
            else if (way === "Alt+Left")
                keyClick(Qt.Key_Left, Qt.AltModifier);
            else
                keyClick(Qt.Key_Back);
            app.settle(stack);
            compare(stack.depth, 1, way);
            compare(stack.currentItem, home, way);
        }
        // On the first screen, Escape stays.
        keyClick(Qt.Key_Escape);
        compare(stack.depth, 1);
    }

    // Tab walks the home screen in reading order, the focused tile wears an accent ring, and
    // Enter or Space opens what it names.
    function test_keyboard() {
        const opened = openStack();
        const stack = opened.stack;
        const home = opened.home;
        app.settle(stack);
        const order = [findChild(home, "settingsButton"), findChild(home, "controllerTile"),
                       findChild(home, "hostTile")];
        for (const expected of order) {
            keyClick(Qt.Key_Tab);
            compare(testCase.Window.activeFocusItem, expected, expected.objectName);
        }

        const tile = order[2];
        verify(tile.visualFocus);
        waitForRendering(tile);
        const accent = QvoTheme.accent;
        const ringImage = grabImage(testCase.Window.window.contentItem);
        const topLeft = tile.mapToItem(testCase.Window.window.contentItem, -3, -3);
        let ringPixels = 0;
        for (let x = Math.floor(topLeft.x); x < topLeft.x + tile.width + 6; ++x) {
            const pixel = ringImage.pixel(x, Math.floor(topLeft.y) + 1);
            if (Math.abs(pixel.r - accent.r) < 0.05 && Math.abs(pixel.g - accent.g) < 0.05
                    && Math.abs(pixel.b - accent.b) < 0.05)
                ++ringPixels;
        }
        verify(ringPixels > tile.width / 2, "ring pixels: " + ringPixels);

        keyClick(Qt.Key_Return);
        tryCompare(stack, "depth", 2);
        app.settle(stack);
        compare(stack.currentItem.model.title, "Host transport");
        keyClick(Qt.Key_Escape);
        app.settle(stack);
        order[1].forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        tryCompare(stack, "depth", 2);
        app.settle(stack);
        compare(stack.currentItem.model.title, "Controller transport");
        compare(stack.currentItem.model.heading, "How will this controller connect?");
    }
}
