import QtQuick
import QtQuick.Controls
import QtTest
import QovaraTest
import "TestHelpers.js" as Helpers

// Tooltips repeat names from peers and files: they draw them as text.
TestCase {
    id: testCase

    name: "ToolTips"
    width: 412
    height: 915
    when: windowShown
    visible: true

    // The tooltips of cut texts and of icon buttons draw what they repeat as plain text: markup
    // from a peer or a file is shown as typed when hovered, and no picture it names is fetched.
    function test_tooltipsShowMarkupAsText() {
        const webPort = Fixture.startRequestLog();
        const picture = name => "<img src='http://127.0.0.1:" + webPort + "/" + name + ".png'>";
        const title = "Connected to <b>Host</b>" + picture("hostname") + " of the studio";
        const name = "<i>Name</i>" + picture("name") + " and more";
        const category = "<u>Cat</u>" + picture("cat");
        const texts = [title, name].map((text, i) => {
            const item = createTemporaryQmlObject(
                "import QtQuick; import Qovara.Widgets; QvoText { width: 100; elide: Text.ElideRight }",
                testCase);
            item.y = 40 * i;
            item.text = text;
            return item;
        });
        const button = createTemporaryQmlObject(
            "import QtQuick; import Qovara.Widgets; QvoIconButton { y: 100; iconName: 'more_vert' }",
            testCase);
        button.toolTip = category;
        for (const [item, text] of [[texts[0], title], [texts[1], name], [button, category]]) {
            waitForRendering(item);
            mouseMove(item, item.width / 2, item.height / 2);
            tryVerify(() => Helpers.visibleTexts(Overlay.overlay).includes(text), 3000, text);
            mouseMove(testCase, testCase.width - 1, testCase.height - 1);
        }

        const sentinel = createTemporaryQmlObject(
            "import QtQuick; Image { source: 'http://127.0.0.1:" + webPort + "/sentinel' }", testCase);
        verify(sentinel);
        tryVerify(() => Fixture.requests().length > 0);
        compare(Fixture.requests(), ["/sentinel"]);
    }
}
