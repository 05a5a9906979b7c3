import QtQuick
import QtTest
import Qovara
import QovaraTest
import "TestHelpers.js" as Helpers

TestCase {
    id: testCase

    name: "SettingsSheet"
    width: 412
    height: 915
    when: windowShown
    visible: true

    Component {
        id: sheetComponent

        QvoSettingsSheet {}
    }

    function openSheet(stored) {
        const sheet = createTemporaryObject(sheetComponent, testCase, {
            model: Fixture.screens().settingsSheet(Fixture.controller(stored || {}))
        });
        verify(sheet);
        sheet.open();
        tryCompare(sheet, "opened", true);
        return sheet;
    }

    function part(sheet, name) {
        const item = findChild(sheet.contentItem, name);
        verify(item, name);
        return item;
    }

    function markedSwatches(sheet) {
        return Helpers.findAllNamed(sheet.contentItem, "accentSwatch")
            .map((swatch, index) => swatch.background.border.width > 0 ? index : -1)
            .filter(index => index >= 0);
    }

    function test_showsTheDefaults() {
        const sheet = openSheet();
        compare(Helpers.findAllNamed(sheet.contentItem, "accentSwatch").length, 6);
        compare(markedSwatches(sheet), [0]);
        compare(Helpers.findAllNamed(sheet.contentItem, "accentSwatch")[0].background.border.width, 2.5);
        compare(part(sheet, "opacityLine").text, "Control opacity: 88%");
        verify(part(sheet, "skin_classic").checked);
        for (const other of ["skin_neon", "skin_minimal", "skin_arcade"])
            verify(!part(sheet, other).checked, other);
        verify(part(sheet, "autoReconnectSwitch").checked);
        verify(part(sheet, "media_system").checked);
        verify(!part(sheet, "media_browser").checked);

        const texts = Helpers.visibleTexts(sheet.contentItem);
        for (const expected of ["Appearance", "Accent color", "Play skin", "Classic",
                                "Balanced contrast and soft elevation", "Arcade",
                                "Bold fills and thick outlines", "Connection",
                                "Auto-reconnect on drop", "Retry once with same IP and PIN",
                                "Host media mapping", "System media keys",
                                "Volume, play/pause work globally", "Browser / YouTube shortcuts",
                                "Space, arrows, M/F when browser focused"]) {
            verify(texts.includes(expected), expected);
        }
    }

    function test_showsStoredValues() {
        // The accent as a text-only store (an INI file) keeps it; a JS number would arrive as a
        // real, which no store holds for an integer key.
        const sheet = openSheet({
            "qvo.theme.accent": String(0xFF123456),
            "qvo.theme.controlOpacity": 0.5,
            "qvo.theme.playSkin": "arcade",
            "qvo.prefs.autoReconnect": false,
            "qvo.prefs.mediaProfile": "tv"
        });
        compare(markedSwatches(sheet), []);
        compare(part(sheet, "opacityLine").text, "Control opacity: 50%");
        verify(part(sheet, "skin_arcade").checked);
        verify(!part(sheet, "skin_classic").checked);
        verify(!part(sheet, "autoReconnectSwitch").checked);
        verify(!part(sheet, "media_system").checked);
        verify(!part(sheet, "media_browser").checked);
    }

    // Every choice is in the store as soon as the click returns, and the sheet shows it.
    function test_choicesAreStoredAtOnce() {
        const sheet = openSheet({ "qvo.theme.playSkin": "neon" });

        mouseClick(part(sheet, "skin_classic"));
        compare(Fixture.stored("qvo.theme.playSkin"), "classic");
        verify(part(sheet, "skin_classic").checked);
        verify(!part(sheet, "skin_neon").checked);

        mouseClick(Helpers.findAllNamed(sheet.contentItem, "accentSwatch")[2]);
        compare(Fixture.stored("qvo.theme.accent"), 0xFF818CF8);
        compare(markedSwatches(sheet), [2]);

        const slider = part(sheet, "opacitySlider");
        mouseDrag(slider, slider.handle.x + slider.handle.width / 2, slider.height / 2,
                  -slider.width, 0);
        compare(Fixture.stored("qvo.theme.controlOpacity"), 0.3);
        compare(part(sheet, "opacityLine").text, "Control opacity: 30%");

        mouseClick(part(sheet, "autoReconnectSwitch"));
        compare(Fixture.stored("qvo.prefs.autoReconnect"), false);
        verify(!part(sheet, "autoReconnectSwitch").checked);

        mouseClick(part(sheet, "media_browser"));
        compare(Fixture.stored("qvo.prefs.mediaProfile"), "browser");
        verify(part(sheet, "media_browser").checked);
        verify(!part(sheet, "media_system").checked);
        // The media rows are a group of their own: the skin stays chosen.
        verify(part(sheet, "skin_classic").checked);
    }

    // The sheet closes from Escape and from a tap anywhere on the dimmed window: above it, and
    // beside it on a desktop-sized window where it keeps a readable width.
    function test_dismiss_data() {
        return [
            { tag: "Escape", way: "key" },
            { tag: "tap above", way: "above" },
            { tag: "tap beside", way: "beside" }
        ];
    }

    function test_dismiss(data) {
        const window = testCase.Window.window;
        const saved = [window.width, window.height, testCase.width, testCase.height];
        window.width = testCase.width = 1024;
        window.height = testCase.height = 760;
        try {
            const sheet = openSheet();
            verify(sheet.y > 0, "a dimmed band stays above the sheet");
            if (data.way === "key")
                keyClick(Qt.Key_Escape);
            else if (data.way === "above")
                mouseClick(window.contentItem, window.width / 2, sheet.y / 2);
            else
                mouseClick(window.contentItem, (window.width - sheet.width) / 4, window.height - 40);
            tryCompare(sheet, "visible", false);
        } finally {
            window.width = saved[0];
            window.height = saved[1];
            testCase.width = saved[2];
            testCase.height = saved[3];
        }
    }

    // Tab reaches the swatches in order with a visible ring, and Space chooses one.
    function test_keyboardChoosesAccent() {
        const sheet = openSheet();
        const swatches = Helpers.findAllNamed(sheet.contentItem, "accentSwatch");
        swatches[0].forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Tab);
        compare(testCase.Window.activeFocusItem, swatches[1]);
        verify(swatches[1].visualFocus);
        keyClick(Qt.Key_Space);
        compare(Fixture.stored("qvo.theme.accent"), 0xFF38BDF8);
        compare(markedSwatches(sheet), [1]);
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_Return);
        compare(Fixture.stored("qvo.theme.accent"), 0xFF818CF8);
    }
}
