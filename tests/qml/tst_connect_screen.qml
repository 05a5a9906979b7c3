import QtQuick
import QtQuick.Controls
import QtTest
import Qovara
import Qovara.Controller
import QovaraTest
import "TestHelpers.js" as Helpers

TestCase {
    id: testCase

    name: "ConnectScreen"
    width: 412
    height: 915
    when: windowShown
    visible: true

    AppFixture {
        id: app
        testCase: testCase
    }

    // Home → "Be a Controller" → Wi-Fi / LAN: the connect screen replaces the picker.
    function openConnectScreen(size) {
        const stack = app.openHome(size);
        mouseClick(findChild(stack.get(0), "controllerTile"));
        tryCompare(stack, "depth", 2);
        app.settle(stack);
        tryCompare(stack.currentItem.model, "probing", false);
        mouseClick(findChild(stack.currentItem, "lanTile"));
        app.settle(stack);
        compare(stack.depth, 2);
        verify(stack.currentItem.model.lan);
        return stack;
    }

    function typeInto(field, text) {
        mouseClick(field);
        verify(field.activeFocus);
        keySequence(StandardKey.SelectAll);
        keyClick(Qt.Key_Delete);
        for (const character of text)
            keyClick(character);
    }

    function test_typedDetailsConnect() {
        const host = Fixture.startHost();
        const stack = openConnectScreen();
        const screen = stack.currentItem;
        compare(screen.title, "Controller · Wi‑Fi / LAN");
        // The LAN scan finds the fixture's announcer on 127.0.0.1.
        tryVerify(() => findChild(screen, "hostCard") !== null, 5000);

        mouseClick(findChild(screen, "manualToggle"));
        typeInto(findChild(screen, "addressField"), "127.0.0.1");
        typeInto(findChild(screen, "portField"), String(host.port));
        typeInto(findChild(screen, "pinField"), "12345");
        mouseClick(findChild(screen, "connectButton"));
        tryVerify(() => Helpers.visibleTexts(screen).includes(
                      "Enter the 6-digit PIN shown on the host."));

        typeInto(findChild(screen, "pinField"), host.pin);
        mouseClick(findChild(screen, "connectButton"));
        tryCompare(stack, "depth", 3, 5000);
        app.settle(stack);
        compare(stack.currentItem.title, "Connected to Studio PC");
        compare(Fixture.hostControllers(), 1);
    }

    // The manual way in stays where it is when a scan ends, so a tap aimed at it lands.
    function test_manualButtonStaysPutWhenAScanEnds() {
        Fixture.setQuietNetwork(true);
        const stack = openConnectScreen();
        Fixture.setQuietNetwork(false);
        const screen = stack.currentItem;
        verify(screen.model.scan.scanning);
        waitForRendering(screen);
        const toggle = findChild(screen, "manualToggle");
        const before = toggle.mapToItem(screen, 0, 0).y;
        tryCompare(screen.model.scan, "scanning", false, 5000);
        waitForRendering(screen);
        compare(toggle.mapToItem(screen, 0, 0).y, before);
    }

    // A phone held sideways: opening the manual card brings its PIN field and Connect into view.
    function test_manualCardShowsItsPinAndConnectOnAShortWindow() {
        const stack = openConnectScreen(Qt.size(915, 412));
        const screen = stack.currentItem;
        mouseClick(findChild(screen, "manualToggle"));
        for (const name of ["pinField", "connectButton"]) {
            const item = findChild(screen, name);
            tryVerify(() => {
                const at = item.mapToItem(screen, 0, 0);
                return item.visible && at.y >= screen.header.height && at.y + item.height <= screen.height;
            }, 2000, name + " on the first screen");
        }
    }

    // On a desktop without a camera the camera box is one line and the page has two columns:
    // the hosts found and the manual way in show on the first screen beside it.
    function test_desktopShowsEveryWayInAtOnce() {
        const stack = openConnectScreen(Qt.size(1280, 800));
        const screen = stack.currentItem;
        const camera = findChild(screen, "cameraSection");
        tryVerify(() => Helpers.visibleTexts(screen).includes("No camera found"));
        waitForRendering(screen);
        verify(camera.height < 80, "camera box " + camera.height);
        const toggle = findChild(screen, "manualToggle");
        const toggleAt = toggle.mapToItem(screen, 0, 0);
        verify(toggleAt.y + toggle.height <= screen.height);
        verify(toggleAt.x >= camera.mapToItem(screen, camera.width, 0).x,
               "manual at " + toggleAt.x + ", camera to " + camera.mapToItem(screen, camera.width, 0).x
               + " in " + screen.width);
        verify(Helpers.visibleTexts(screen).includes("Discovered on this network"));
    }

    // A first attempt is not a lost link: while it runs and after it fails only the attempt and
    // its result show, never the link-loss banner.
    function test_firstAttemptShowsNoLossBanner() {
        const stack = openConnectScreen();
        const screen = stack.currentItem;
        const banner = findChild(screen, "linkBanner");
        mouseClick(findChild(screen, "manualToggle"));
        typeInto(findChild(screen, "addressField"), "127.0.0.1");
        typeInto(findChild(screen, "portField"), "1");
        typeInto(findChild(screen, "pinField"), "123456");
        mouseClick(findChild(screen, "connectButton"));
        verify(!banner.visible);
        tryVerify(() => findChild(screen, "errorCard").visible, 5000);
        verify(!banner.visible);
    }

    function test_pairingLinkFromTheClipboard() {
        const host = Fixture.startHost();
        const stack = openConnectScreen();
        const screen = stack.currentItem;
        const snackBar = findChild(stack, "snackBar");

        Fixture.setClipboard("just some words");
        mouseClick(findChild(screen, "pasteButton"));
        tryCompare(snackBar, "opened", true);
        compare(snackBar.text, "The clipboard holds no pairing link");
        compare(stack.depth, 2);

        Fixture.setClipboard(host.link);
        // Shortcuts need the window active; an earlier test's window may have taken that.
        testCase.Window.window.requestActivate();
        tryVerify(() => testCase.Window.window.active);
        screen.forceActiveFocus();
        keySequence(StandardKey.Paste);
        tryCompare(stack, "depth", 3, 5000);
        app.settle(stack);
        compare(stack.currentItem.title, "Connected to Studio PC");
        compare(Fixture.hostControllers(), 1);
        // Back from the gallery ends the link: the host frees the slot, and no banner shows.
        keyClick(Qt.Key_Escape);
        tryCompare(stack, "depth", 2);
        app.settle(stack);
        verify(!findChild(screen, "linkBanner").visible);
        tryVerify(() => Fixture.hostControllers() === 0, 5000);
    }

    // Opened with a link: home, picker and connect screen lie underneath, so Back leads home.
    function test_openedWithAPairingLink() {
        const host = Fixture.startHost();
        const stack = app.openApp(host.link);
        tryCompare(stack, "depth", 4, 5000);
        app.settle(stack);
        compare(stack.currentItem.title, "Connected to Studio PC");
        for (const depth of [3, 2, 1]) {
            keyClick(Qt.Key_Escape);
            tryCompare(stack, "depth", depth);
            app.settle(stack);
        }

        const brokenStack = app.openApp("qvo://pair?v=1&ip=127.0.0.1&pin=12");
        tryCompare(brokenStack, "depth", 3);
        app.settle(brokenStack);
        compare(findChild(brokenStack.currentItem, "errorText").text,
                "This pairing link is not valid.");
        verify(!brokenStack.currentItem.model.hasClient);
    }

    // A link naming a host beyond the local network (a name here, which stays on this machine)
    // asks first: Cancel stays on the connect screen with no link; Connect joins.
    function test_linkBeyondTheLocalNetworkAsks() {
        const host = Fixture.startHost();
        const link = host.link.replace("ip=127.0.0.1", "ip=localhost");
        verify(link !== host.link);
        for (const answer of ["cancelButton", "acceptButton"]) {
            const stack = app.openApp(link);
            tryCompare(stack, "depth", 3);
            const dialog = findChild(stack.currentItem, "linkQuestionDialog");
            tryCompare(dialog, "opened", true);
            compare(findChild(dialog, "dialogHeading").text, "Connect to Studio PC at localhost?");
            mouseClick(findChild(dialog, answer));
            tryCompare(dialog, "opened", false);
            if (answer === "cancelButton") {
                verify(!stack.currentItem.model.hasClient);
                compare(stack.depth, 3);
            } else {
                tryCompare(stack, "depth", 4, 5000);
                app.settle(stack);
                compare(stack.currentItem.title, "Connected to Studio PC");
            }
        }
    }

    function test_cameraTroubleIsTold() {
        const stack = openConnectScreen();
        tryVerify(() => Helpers.visibleTexts(stack.currentItem).includes("No camera found"));
    }
}
