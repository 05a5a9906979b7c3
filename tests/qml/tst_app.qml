import QtQuick
import QtTest
import Qovara
import Qovara.Theme
import QovaraTest

TestCase {
    id: testCase

    name: "QvoApp"
    when: windowShown

    Component {
        id: appComponent

        QvoApp {}
    }

    // The window opens on the home screen with the stored preferences already in the theme; a
    // change re-themes it once the transition has run.
    function test_startsThemedAndFollowsChanges() {
        const app = createTemporaryObject(appComponent, null, {
            controller: Fixture.controller({
                "qvo.theme.brightness": "light",
                "qvo.theme.accent": String(0xFFFB7185)
            }),
            screens: Fixture.screens(),
            visible: true
        });
        verify(app);
        compare(app.title, "Qovara");
        verify(!QvoTheme.dark);
        compare(QvoTheme.accent, "#fb7185");
        verify(findChild(app.contentItem, "controllerTile").visible);

        const sheet = findChild(app, "settingsSheet");
        sheet.open();
        tryCompare(sheet, "opened", true);
        mouseClick(findChild(sheet.contentItem, "accentSwatch"));
        compare(Fixture.stored("qvo.theme.accent"), 0xFF2DD4BF);
        compare(QvoTheme.accent, "#fb7185");
        tryCompare(QvoTheme, "accent", "#2dd4bf", 1000);
        compare(QvoTheme.primary, "#2dd4bf");
    }
}
