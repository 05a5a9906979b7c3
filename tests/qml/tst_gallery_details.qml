import QtQuick
import QtQuick.Controls
import QtTest
import QovaraTest

// The gallery as a phone's finger and a hostile file meet it.
TestCase {
    id: testCase

    name: "GalleryDetails"
    when: windowShown

    GalleryFixture {
        id: galleries
        testCase: testCase
    }

    // A tap just off the "more" button's drawn box opens the menu rather than the game, and a
    // snack bar lifts "New layout" above itself so its taps still land.
    function test_nearMissesOnAPhone() {
        const stack = galleries.openGallery(Qt.size(412, 915), "[]");
        const gallery = stack.currentItem;
        const grid = findChild(gallery, "grid");
        const more = findChild(grid.itemAtIndex(0), "moreButton");
        mouseClick(more, more.width / 2 - 20, more.height / 2 + 20);
        const menu = findChild(gallery, "cardMenu");
        tryCompare(menu, "opened", true);
        compare(stack.depth, 4);
        menu.close();
        tryCompare(menu, "opened", false);

        Fixture.setClipboard("not a layout");
        grid.forceActiveFocus();
        keySequence(StandardKey.Paste);
        compare(galleries.snackText(stack), "Invalid layout JSON");
        const snackBar = findChild(stack, "snackBar");
        const button = findChild(gallery, "newLayoutButton");
        tryVerify(() => button.mapToItem(null, 0, button.height).y
                        <= snackBar.contentItem.mapToItem(null, 0, 0).y);
        mouseClick(button);
        tryCompare(stack, "depth", 5);
        stack.pop();
        galleries.settle(stack);
    }

    // Markup in every text a peer or a file gives (the host's name in the title, a stored
    // layout's name and category on its card, in the delete dialog's heading and in a snack
    // bar) shows as typed, and no picture it names is ever fetched. A request for a sentinel,
    // made afterwards, is the first one seen. (The tooltips of such texts: tst_host_screen.)
    function test_peerAndFileMarkupIsPlainText() {
        const webPort = Fixture.startRequestLog();
        const picture = name => "<img src='http://127.0.0.1:" + webPort + "/" + name + ".png'>";
        const hostName = "<b>Host</b>" + picture("hostname") + " of the studio".repeat(4);
        const name = "<i>Name</i>" + picture("name") + " and more".repeat(8);
        const category = "<u>Cat</u>" + picture("cat") + " and more".repeat(8);
        Fixture.setHostName(hostName);
        const stack = galleries.openGallery(Qt.size(412, 915), JSON.stringify(
            [{ id: "custom.1", name: name, category: category, elements: [] }]));
        Fixture.setHostName("");
        const gallery = stack.currentItem;
        const grid = findChild(gallery, "grid");
        grid.positionViewAtIndex(6, GridView.Contain);
        waitForRendering(grid);
        const card = grid.itemAtIndex(6);

        const title = findChild(gallery, "appBarTitle");
        compare(title.text, "Connected to " + hostName);
        compare(findChild(card, "cardName").text, name);
        compare(findChild(card, "cardCategory").text, category);
        grid.currentIndex = 6;
        grid.forceActiveFocus();
        keySequence(StandardKey.Copy);
        Fixture.setClipboard(Fixture.copied()[Fixture.copied().length - 1]);
        keySequence(StandardKey.Paste);
        compare(galleries.snackText(stack), 'Imported "' + name + '"');
        keyClick(Qt.Key_Delete);
        const dialog = findChild(gallery, "removeDialog");
        tryCompare(dialog, "opened", true);
        compare(findChild(dialog, "dialogHeading").text, "Delete \u201c" + name + "\u201d?");
        waitForRendering(dialog.contentItem);
        mouseClick(findChild(dialog, "cancelButton"));

        const sentinel = createTemporaryQmlObject(
            "import QtQuick; Image { source: 'http://127.0.0.1:" + webPort + "/sentinel' }", testCase);
        verify(sentinel);
        tryVerify(() => Fixture.requests().length > 0);
        compare(Fixture.requests(), ["/sentinel"]);
    }
}
