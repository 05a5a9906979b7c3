import QtQuick
import QtTest
import QovaraTest

// What the gallery tests share: the app opened with a host's pairing link, landed in the gallery
// over a loopback host. `testCase` runs the checks.
AppFixture {
    id: fixture

    // The gallery on top of home, picker and connect screen, `stored` being the custom layouts.
    function openGallery(size, stored) {
        Fixture.setStoredLayouts(stored);
        const host = Fixture.startHost();
        const stack = openApp(host.link, size);
        testCase.tryCompare(stack, "depth", 4, 5000);
        settle(stack);
        const app = stack.Window.window;
        app.requestActivate();
        testCase.tryVerify(() => app.active);
        return stack;
    }

    // The names on the cards, in grid order; every card of these tests is within the view.
    function cardNames(grid) {
        const names = [];
        for (let i = 0; i < grid.count; ++i)
            names.push(grid.itemAtIndex(i).name);
        return names;
    }

    function snackText(stack) {
        const snackBar = testCase.findChild(stack, "snackBar");
        testCase.tryCompare(snackBar, "opened", true);
        return snackBar.text;
    }
}
