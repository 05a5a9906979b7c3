import QtQuick
import QtTest
import Qovara.Editor
import Qovara.Theme
import QovaraTest
import "TestHelpers.js" as Helpers

TestCase {
    id: testCase

    name: "LayoutEditor"
    width: 1280
    height: 800
    when: windowShown
    visible: true

    EditorFixture {
        id: fixture
        testCase: testCase
    }

    function test_dragUndoRedoSave() {
        const stack = fixture.openEditor(1280, 800);
        const page = stack.currentItem;
        const canvas = findChild(page, "editorCanvas");
        const jump = fixture.element(page, "jump");
        compare(jump.x, Math.round(0.2 * canvas.width * 100) / 100);

        // A tenth of the canvas right and down: the box lands on the grid, 0.3 from the edges.
        fixture.drag(jump, 0.1 * canvas.width, 0.1 * canvas.height);
        const moved = fixture.element(page, "jump");
        fuzzyCompare(moved.x, 0.3 * canvas.width, 0.5);
        fuzzyCompare(moved.y, 0.3 * canvas.height, 0.5);
        compare(page.model.selectedId, "jump");
        verify(findChild(page, "undoButton").enabled);

        mouseClick(findChild(page, "undoButton"));
        fuzzyCompare(fixture.element(page, "jump").x, 0.2 * canvas.width, 0.5);
        verify(findChild(page, "redoButton").enabled);
        keySequence("Ctrl+Y");
        fuzzyCompare(fixture.element(page, "jump").x, 0.3 * canvas.width, 0.5);

        keySequence(StandardKey.Save);
        compare(fixture.savedSpy.count, 1);
        tryCompare(stack, "depth", 1);
        const exported = Fixture.exportLayout("custom.1");
        verify(exported.indexOf('"id":"jump","type":"button","x":0.3,"y":0.3') >= 0, exported);
    }

    function test_backAsksBeforeDiscarding() {
        const stack = fixture.openEditor(1280, 800);
        const page = stack.currentItem;

        // Nothing changed yet: Back leaves at once.
        keyClick(Qt.Key_Escape);
        tryCompare(stack, "depth", 1);

        const again = fixture.pushEditor(stack);
        mouseClick(findChild(again, "add_joystick"));
        keyClick(Qt.Key_Escape);
        const dialog = findChild(again, "discardDialog");
        tryCompare(dialog, "opened", true);
        compare(dialog.title, "Discard changes?");
        mouseClick(findChild(dialog, "keepEditing"));
        tryCompare(dialog, "visible", false);
        compare(stack.depth, 2);

        mouseClick(findChild(again, "backButton"));
        tryCompare(dialog, "opened", true);
        mouseClick(findChild(dialog, "discard"));
        tryCompare(stack, "depth", 1);
        // Nothing was stored.
        verify(Fixture.exportLayout("custom.1").indexOf("joystick") < 0);
    }

    // The keyboard: Delete removes the selection, arrows nudge a grid step, Ctrl+D duplicates;
    // a locked element stays where it is.
    function test_keysAndLock() {
        const stack = fixture.openEditor(1280, 800);
        const page = stack.currentItem;
        const canvas = findChild(page, "editorCanvas");
        mouseClick(fixture.element(page, "jump"));
        compare(page.model.selectedId, "jump");
        keyClick(Qt.Key_Right);
        fuzzyCompare(fixture.element(page, "jump").x, 0.22 * canvas.width, 0.5);
        keySequence("Ctrl+D");
        compare(page.model.elements.count, 3);
        keyClick(Qt.Key_Delete);
        compare(page.model.elements.count, 2);

        mouseClick(fixture.element(page, "pad"));
        compare(page.model.selectedId, "pad");
        const rows = findChild(page, "propertyRows");
        // The list lays its new rows out on the next frame.
        tryVerify(() => Helpers.findAllNamed(rows.contentItem, "property_locked").length === 1);
        const locked = Helpers.findAllNamed(rows.contentItem, "property_locked")[0].item;
        mouseClick(locked);
        compare(page.model.lockedIds, ["pad"]);
        const before = fixture.element(page, "pad").x;
        fixture.drag(fixture.element(page, "pad"), -100, -100);
        compare(fixture.element(page, "pad").x, before);
    }

    // Without a pointer: on the canvas, Tab walks the selection through the elements in stacking
    // order and then lets the focus go on; Shift+Tab walks back from the last. The canvas shows
    // that it has the keys before an element is picked.
    function test_tabWalksTheElements() {
        const stack = fixture.openEditor(1280, 800);
        const page = stack.currentItem;
        const canvas = findChild(page, "editorCanvas");
        mouseClick(canvas, 8, canvas.height / 2);
        verify(canvas.activeFocus);
        waitForRendering(page);
        const edge = canvas.mapToItem(page, 1, canvas.height / 2);
        const ring = grabImage(page).pixel(edge.x, edge.y);
        const accent = QvoTheme.accent;
        verify(Math.abs(ring.r - accent.r) < 0.05 && Math.abs(ring.g - accent.g) < 0.05
               && Math.abs(ring.b - accent.b) < 0.05, ring);

        keyClick(Qt.Key_Tab);
        compare(page.model.selectedId, "jump");
        keyClick(Qt.Key_Tab);
        compare(page.model.selectedId, "pad");
        keyClick(Qt.Key_Right);
        fuzzyCompare(fixture.element(page, "pad").x, 0.62 * canvas.width, 0.5);
        keyClick(Qt.Key_Tab);
        compare(page.model.selectedId, "");
        verify(!canvas.activeFocus);

        keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
        verify(canvas.activeFocus);
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
        compare(page.model.selectedId, "pad");
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
        compare(page.model.selectedId, "jump");
    }

    // A change in the panel shows on the canvas at once: the d-pad takes the chosen colour.
    function test_panelChangeRedrawsAtOnce() {
        const stack = fixture.openEditor(1280, 800);
        const page = stack.currentItem;
        const pad = fixture.element(page, "pad");
        mouseClick(pad);
        const rows = findChild(page, "propertyRows");
        tryVerify(() => Helpers.findAllNamed(rows.contentItem, "swatch_4").length === 1);
        const centre = pad.mapToItem(page, pad.width / 2, pad.height / 2);
        let image = grabImage(page);
        const before = image.pixel(centre.x, centre.y);
        verify(before.r < 0.3, before);
        mouseClick(Helpers.findAllNamed(rows.contentItem, "swatch_4")[0]);
        waitForRendering(page);
        image = grabImage(page);
        const after = image.pixel(centre.x, centre.y);
        verify(after.r > 0.5 && after.r > after.b, after);
        // No snapshot for a panel change.
        verify(!findChild(page, "undoButton").enabled);
    }

    // The panel is a column right of the canvas on a wide window and a sheet under it on a phone.
    function test_panelPlacement_data() {
        return [
            { tag: "desktop", width: 1280, height: 800, beside: true },
            { tag: "phone", width: 412, height: 915, beside: false }
        ];
    }

    function test_panelPlacement(data) {
        const stack = fixture.openEditor(data.width, data.height);
        const page = stack.currentItem;
        const canvas = findChild(page, "editorCanvas");
        const rows = findChild(page, "propertyRows");
        const topLeft = rows.mapToItem(page, 0, 0);
        if (data.beside) {
            verify(topLeft.x >= canvas.width);
            compare(rows.parent.width, 240);
        } else {
            verify(topLeft.y >= canvas.height);
            fuzzyCompare(rows.width, data.width - 24, 1);
        }
        // The name sits where a title goes, right of the back button, and shows whole.
        const name = findChild(page, "nameField");
        const back = findChild(page, "backButton");
        verify(name.mapToItem(page, 0, 0).x <= back.mapToItem(page, back.width, 0).x + 24,
               "name at " + name.mapToItem(page, 0, 0).x + ", back ends at "
               + back.mapToItem(page, back.width, 0).x);
        verify(name.contentWidth <= name.width - name.leftPadding - name.rightPadding);
        verify(name.width >= (data.beside ? 240 : 72));
        // Everything fits the window.
        verify(topLeft.x + rows.width <= data.width);
        verify(topLeft.y + rows.height <= data.height);
        // The skin's name sits in the canvas's bottom left corner.
        const chip = findChild(canvas, "skinChip");
        compare(chip.text, "Skin: Classic");
        verify(chip.visible && chip.width > 0);
        const corner = chip.mapToItem(canvas, 0, chip.height);
        compare(corner.x, 12);
        compare(corner.y, canvas.height - 12);
    }
}
