import QtQuick
import QtQuick.Controls
import QtTest
import Qovara
import QovaraTest
import "TestHelpers.js" as Helpers

// The layout gallery as a player meets it: the app opened with a host's pairing link lands in
// the gallery over a loopback host.
TestCase {
    id: testCase

    name: "GalleryScreen"
    when: windowShown

    readonly property string racing: '[{"id":"custom.1","name":"Racing","category":"Steering Wheel","elements":[]}]'

    GalleryFixture {
        id: galleries
        testCase: testCase
    }

    function test_playAndComeBack() {
        const stack = galleries.openGallery(Qt.size(412, 915), "[]");
        const gallery = stack.currentItem;
        compare(gallery.title, "Connected to Studio PC");
        const grid = findChild(gallery, "grid");
        compare(galleries.cardNames(grid), ["Game Controller", "Keyboard for Gamers", "Touchpad + Mouse",
                                  "Media Remote", "Media Remote (Browser)", "Steering Wheel"]);
        // Two columns on a phone, cards 168 high and 12 apart.
        const first = grid.itemAtIndex(0), second = grid.itemAtIndex(1), third = grid.itemAtIndex(2);
        compare(first.height, 168);
        compare(second.x - (first.x + first.width), 12);
        compare(third.x, first.x);
        compare(third.y - (first.y + first.height), 12);
        verify(first.width <= 280 && first.width >= 180);

        mouseClick(first);
        tryCompare(stack, "depth", 5);
        galleries.settle(stack);
        const buttonA = findChild(stack.currentItem, "control_btn_a");
        mousePress(buttonA);
        tryVerify(() => Fixture.hostKeys().includes("keyDown KEY_SPACE"), 5000);
        mouseRelease(buttonA);
        tryVerify(() => Fixture.hostKeys().includes("keyUp KEY_SPACE"), 5000);

        // Leaving disconnects; auto-reconnect brings the link back under the gallery.
        keyClick(Qt.Key_Escape);
        tryCompare(stack, "depth", 4, 5000);
        compare(stack.currentItem, gallery);
        tryVerify(() => !findChild(gallery, "linkBanner").visible);
        tryVerify(() => Fixture.hostControllers() === 1);
        compare(gallery.title, "Connected to Studio PC");
        verify(grid.activeFocus);
    }

    function test_keyboardOnTheGrid() {
        const stack = galleries.openGallery(Qt.size(412, 915), racing);
        const gallery = stack.currentItem;
        const grid = findChild(gallery, "grid");
        compare(grid.count, 7);
        verify(grid.activeFocus);
        for (const [key, expected] of [[Qt.Key_Right, 1], [Qt.Key_Down, 3], [Qt.Key_Down, 5],
                                       [Qt.Key_Left, 4], [Qt.Key_Down, 6]]) {
            keyClick(key);
            compare(grid.currentIndex, expected);
        }
        verify(grid.currentItem.highlighted);

        keySequence(StandardKey.Copy);
        compare(galleries.snackText(stack), "Layout JSON copied to clipboard");
        const copied = Fixture.copied();
        verify(copied[copied.length - 1].startsWith('{"version":1,"layout":{"id":"custom.1"'));

        Fixture.setClipboard(copied[copied.length - 1]);
        keySequence(StandardKey.Paste);
        tryCompare(grid, "count", 8);
        compare(galleries.snackText(stack), 'Imported "Racing"');

        // Delete asks first; the imported copy stays.
        keyClick(Qt.Key_Delete);
        const dialog = findChild(gallery, "removeDialog");
        tryCompare(dialog, "opened", true);
        compare(findChild(dialog, "dialogHeading").text, "Delete “Racing”?");
        mouseClick(findChild(dialog, "acceptButton"));
        tryCompare(grid, "count", 7);
        verify(!Fixture.storedLayouts().includes('"custom.1"'));
        verify(Fixture.storedLayouts().includes('"Racing"'));

        // Shift+F10 opens a preset's menu: no export, no delete; Enter on "Duplicate" copies.
        grid.currentIndex = 0;
        grid.forceActiveFocus();
        keyClick(Qt.Key_F10, Qt.ShiftModifier);
        const menu = findChild(gallery, "cardMenu");
        tryCompare(menu, "opened", true);
        const list = menu.contentItem;
        const labels = [];
        for (let i = 0; i < list.count; ++i)
            labels.push(list.itemAtIndex(i).label);
        compare(labels, ["Play", "Duplicate & edit", "Duplicate"]);
        keyClick(Qt.Key_Down);
        keyClick(Qt.Key_Down);
        keyClick(Qt.Key_Return);
        tryCompare(menu, "visible", false);
        tryCompare(grid, "count", 8);
        compare(galleries.cardNames(grid)[7], "Game Controller copy");
    }

    function test_editorContract() {
        const stack = galleries.openGallery(Qt.size(1280, 800), racing);
        const gallery = stack.currentItem;
        const grid = findChild(gallery, "grid");

        // A long press edits the preset itself; the release does not play it.
        mousePress(grid.itemAtIndex(0));
        tryCompare(stack, "depth", 5, 3000);
        mouseRelease(grid.itemAtIndex(0));
        galleries.settle(stack);
        compare(stack.depth, 5);
        compare(JSON.parse(stack.currentItem.layoutJson).name, "Game Controller");
        verify(stack.currentItem.preset);
        stack.pop();
        galleries.settle(stack);

        // "Duplicate & edit" opens the stored copy, which stays when the editor saves nothing.
        mouseClick(findChild(grid.itemAtIndex(0), "moreButton"));
        const menu = findChild(gallery, "cardMenu");
        tryCompare(menu, "opened", true);
        mouseClick(findChild(menu.contentItem, "menu_duplicateAndEdit"));
        tryCompare(stack, "depth", 5);
        galleries.settle(stack);
        compare(JSON.parse(stack.currentItem.layoutJson).name, "Game Controller copy");
        verify(!stack.currentItem.preset);
        stack.pop();
        galleries.settle(stack);
        compare(galleries.cardNames(grid)[7], "Game Controller copy");

        // A right click edits too; a save makes the gallery read the store again.
        mouseClick(grid.itemAtIndex(6), 20, 100, Qt.RightButton);
        tryCompare(stack, "depth", 5);
        galleries.settle(stack);
        compare(JSON.parse(stack.currentItem.layoutJson).id, "custom.1");
        Fixture.setStoredLayouts('[{"id":"custom.1","name":"Rally","category":"Steering Wheel","elements":[]}]');
        stack.currentItem.saved();
        stack.pop();
        galleries.settle(stack);
        compare(galleries.cardNames(grid).slice(6), ["Rally"]);

        mouseClick(findChild(gallery, "newLayoutButton"));
        tryCompare(stack, "depth", 5);
        const created = JSON.parse(stack.currentItem.layoutJson);
        compare([created.name, created.category, created.elements.length], ["New layout", "Custom", 0]);
        verify(created.id.startsWith("custom."));
        stack.pop();
    }

    // Five columns on a desktop window, none wider than 280, the row using the width.
    function test_desktopColumnsAndImportDialog() {
        const stack = galleries.openGallery(Qt.size(1280, 800), "[{");
        const gallery = stack.currentItem;
        const grid = findChild(gallery, "grid");
        const first = grid.itemAtIndex(0), fifth = grid.itemAtIndex(4), sixth = grid.itemAtIndex(5);
        compare(fifth.y, first.y);
        verify(sixth.y > first.y);
        verify(first.width <= 280 && first.width >= 235);
        verify(fifth.mapToItem(gallery, fifth.width, 0).x > 1280 - 24);

        // A damaged store is told above the presets.
        const storeError = findChild(gallery, "storeError");
        verify(storeError.visible);
        verify(findChild(storeError, "errorText").text.startsWith(
                   "Your saved layouts could not be read: "));
        compare(grid.count, 6);

        mouseClick(findChild(gallery, "importButton"));
        const dialog = findChild(gallery, "importDialog");
        tryCompare(dialog, "opened", true);
        const field = findChild(dialog, "importField");
        compare(field.placeholderText, "Paste exported layout JSON…");
        tryVerify(() => field.activeFocus);
        for (const character of "hello")
            keyClick(character);
        mouseClick(findChild(dialog, "acceptButton"));
        compare(galleries.snackText(stack), "Invalid layout JSON");
        compare(Fixture.storedLayouts(), "[{");
        // The dialog stays with the pasted text, so it can be mended.
        verify(dialog.opened);
        compare(field.text, "hello");
        mouseClick(findChild(dialog, "cancelButton"));
        tryCompare(dialog, "opened", false);
    }
}
