import QtQuick
import QtTest
import QtQuick.Controls
import Qovara
import QovaraTest

// What the gallery tests share: the app opened with a host's pairing link, landed in the gallery
// over a loopback host. `testCase` runs the checks.
Item {
    id: fixture

    required property TestCase testCase
    // Stands in for the editor page the gallery opens.
    readonly property Component editorStandIn: standIn

    // The editor's side of the contract: opened with the layout's JSON and whether it is a
    // preset; `saved` once it has stored a layout.
    Component {
        id: standIn

        Page {
            property string layoutJson
            property bool preset
            signal saved()
        }
    }

    Component {
        id: appComponent

        QvoApp {}
    }

    // The gallery on top of home, picker and connect screen, `stored` being the custom layouts.
    function openGallery(size, stored) {
        Fixture.setStoredLayouts(stored);
        const host = Fixture.startHost();
        const app = testCase.createTemporaryObject(appComponent, null, {
            controller: Fixture.controller(), screens: Fixture.screens(),
            pairingLink: host.link, visible: true, width: size.width, height: size.height
        });
        const stack = testCase.findChild(app.contentItem, "stack");
        testCase.tryCompare(stack, "depth", 4, 5000);
        settle(stack);
        app.requestActivate();
        testCase.tryVerify(() => app.active);
        return stack;
    }

    function settle(stack) {
        testCase.tryCompare(stack, "busy", false);
        testCase.waitForRendering(stack);
    }

    // The names on the cards, in grid order; every card of these tests is within the view.
    function cardNames(grid) {
        const names = [];
        for (let i = 0; i < grid.count; ++i)
            names.push(grid.itemAtIndex(i).name);
        return names;
    }

    function snackText(stack) {
        const snackBar = testCase.findChild(stack.get(0), "snackBar");
        testCase.tryCompare(snackBar, "opened", true);
        return snackBar.text;
    }
}
