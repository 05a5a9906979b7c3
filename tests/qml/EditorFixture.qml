import QtQuick
import QtTest
import Qovara
import QovaraTest

// What the layout editor tests share: a stored custom layout with a button and a d-pad, the
// editor opened on it by the app's navigator, and hand-like pointer steps. `testCase` runs the
// checks.
Item {
    id: fixture

    required property TestCase testCase

    readonly property string storedLayout: JSON.stringify({
        id: "custom.1",
        name: "Mine",
        category: "Custom",
        elements: [
            { id: "jump", type: "button", x: 0.2, y: 0.2, w: 0.2, h: 0.2, label: "Jump",
              config: { target: "gamepad", code: "A" } },
            { id: "pad", type: "dpad", x: 0.6, y: 0.5, w: 0.2, h: 0.3, label: "", config: {} }
        ]
    })
    // The saves of the editor opened last.
    readonly property alias savedSpy: savedSpy

    Component {
        id: stackComponent

        Navigator {
            width: fixture.testCase.width
            height: fixture.testCase.height
            focus: true
            controller: Fixture.controller()
            screens: Fixture.screens()
            initialItem: Item {}
        }
    }

    SignalSpy {
        id: savedSpy
        signalName: "saved"
    }

    // The editor on the stored layout, pushed on `stack` and settled.
    function pushEditor(stack) {
        const page = stack.edit(null, storedLayout, false);
        testCase.tryCompare(stack, "busy", false);
        return page;
    }

    // A window of `width` × `height` with the stored layout open in the editor; the stack.
    function openEditor(width, height) {
        testCase.width = width;
        testCase.height = height;
        Fixture.setStoredLayouts("[" + storedLayout + "]");
        const stack = testCase.createTemporaryObject(stackComponent, testCase);
        const page = pushEditor(stack);
        testCase.waitForRendering(stack);
        savedSpy.clear();
        savedSpy.target = page;
        return stack;
    }

    function element(page, id) {
        const item = testCase.findChild(page, "element_" + id);
        testCase.verify(item, "element " + id);
        return item;
    }

    // A hand-like drag from the middle of `item`: press, then small moves, so the drag
    // handler takes over; positions are taken in the window, which stays put.
    function drag(item, dx, dy) {
        const window = item.Window.window.contentItem;
        const start = item.mapToItem(window, item.width / 2, item.height / 2);
        testCase.mousePress(window, start.x, start.y);
        const steps = 12;
        for (let i = 1; i <= steps; ++i)
            testCase.mouseMove(window, start.x + dx * i / steps, start.y + dy * i / steps);
        testCase.mouseRelease(window, start.x + dx, start.y + dy);
    }
}
