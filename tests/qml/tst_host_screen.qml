import QtQuick
import QtQuick.Controls
import QtTest
import Qovara
import Qovara.Host
import Qovara.Widgets
import QovaraTest
import "TestHelpers.js" as Helpers

TestCase {
    id: testCase

    name: "HostScreen"
    width: 412
    height: 915
    when: windowShown
    visible: true

    Component {
        id: hostComponent

        HostScreen {
            width: testCase.width
            height: testCase.height
        }
    }

    Component {
        id: snackComponent

        QvoSnackBar {}
    }

    TextMetrics {
        id: metrics
    }

    function cleanup() {
        Fixture.closeControllers();
        Fixture.setHostName("");
    }

    function openHost(kind, extra) {
        const model = Fixture.screens().hostScreen(kind, Fixture.availability());
        const host = createTemporaryObject(hostComponent, testCase,
                                           Object.assign({ model: model }, extra || {}));
        tryCompare(model, "running", true);
        waitForRendering(host);
        return host;
    }

    function portOf(host) {
        return Number(host.model.qrData.match(/port=(\d+)/)[1]);
    }

    // The running host shows what a controller needs, and a controller that joins over loopback
    // appears with its slot badge, then its layout once its play screen reports one.
    function test_showsQrPinAndControllers() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const host = openHost("lan");
        const model = host.model;

        const qr = findChild(host, "qrCode");
        verify(qr.visible && qr.width >= 200);
        verify(qr.text.startsWith("qvo://pair?v=1&ip=192.168.1.20&port="));
        verify(!findChild(host, "noAddressBox").visible);
        compare(findChild(host, "pinText").text, model.pin);
        compare(model.pin.length, 6);
        // A phone's camera opens the host's page with the PIN in the link's fragment.
        const webQr = findChild(host, "webQrCode");
        const webLink = () => "http://192.168.1.20:" + portOf(host) + "/play/#v=1&pin=" + model.pin
                              + "&name=Studio+PC";
        verify(webQr.visible && webQr.width >= 200);
        compare(webQr.text, webLink());

        const texts = Helpers.visibleTexts(host);
        for (const expected of ["Host \u00b7 Wi\u2011Fi / LAN", "Studio PC", "Network online",
                                "Listening :" + portOf(host), "PIN",
                                "Scan this QR from the controller app on the same network.",
                                "Scan with your phone's camera",
                                "Can't scan? Show manual details",
                                "Connected controllers (0)",
                                "Waiting for a controller to connect\u2026"]) {
            verify(texts.includes(expected), expected);
        }

        const oldPin = model.pin;
        mouseClick(findChild(host, "newPinButton"));
        verify(model.pin !== oldPin);
        compare(findChild(host, "pinText").text, model.pin);
        verify(qr.text.includes("pin=" + model.pin));
        compare(webQr.text, webLink());

        const port = portOf(host);
        compare(Fixture.joinController(port, model.pin, "Pixel 8"), "welcome slot 0");
        tryCompare(findChild(host, "controllersHeading"), "text", "Connected controllers (1)");
        tryVerify(() => findChild(host, "slotBadge") !== null);
        const badge = findChild(host, "slotBadge");
        compare(badge.text, "1");
        const subtitle = findChild(host, "controllerSubtitle");
        compare(subtitle.text, "android");

        Fixture.reportLayout("Racing");
        // The row changes in place: the same card shows the layout.
        tryCompare(subtitle, "text", "android \u00b7 Racing");
        compare(findChild(host, "slotBadge"), badge);

        mouseClick(findChild(host, "manualButton"));
        tryVerify(() => Helpers.visibleTexts(host).includes("192.168.1.20 : " + port + "\nWi\u2011Fi / LAN \u00b7 wlan0"));
        verify(Helpers.visibleTexts(host).includes("Hide manual connection details"));
    }

    // Once the PIN-guessing limit trips, a warning above the QR code says how many wrong PINs
    // came from where; its button makes a new PIN, which ends the warning.
    function test_pinGuessingWarning() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const host = openHost("lan");
        const model = host.model;
        const banner = findChild(host, "pinGuessingBanner");
        verify(!banner.visible);
        const wrong = model.pin === "000000" ? "111111" : "000000";
        for (let i = 0; i < 3; ++i)
            compare(Fixture.joinController(portOf(host), wrong, "Guesser"), "reject bad_pin");
        tryCompare(banner, "visible", true);
        const texts = Helpers.visibleTexts(banner);
        for (const expected of ["Someone on this network is guessing the PIN",
                                "3 wrong PINs from 127.0.0.1. New controllers are refused for a while.",
                                "Make a new PIN"]) {
            verify(texts.includes(expected), expected);
        }
        const hero = findChild(host, "heroCard");
        tryVerify(() => banner.mapToItem(host, 0, 0).y + banner.height <= hero.mapToItem(host, 0, 0).y,
                  5000, "above the QR code");

        const oldPin = model.pin;
        mouseClick(findChild(host, "pinGuessingNewPinButton"));
        verify(model.pin !== oldPin);
        compare(findChild(host, "pinText").text, model.pin);
        verify(!banner.visible);
    }

    function test_noAddress() {
        Fixture.setNetwork([]);
        const host = openHost("cable");
        verify(!findChild(host, "qrCode").visible);
        verify(!findChild(host, "webQrArea").visible);
        verify(findChild(host, "noAddressBox").visible);
        const texts = Helpers.visibleTexts(host);
        for (const expected of ["No network",
                                "No usable address for this transport yet.\nConnect Wi\u2011Fi / Ethernet or enable USB tethering.",
                                "Enable USB tethering on the phone, then scan this QR from the controller app."]) {
            verify(texts.includes(expected), expected);
        }
        mouseClick(findChild(host, "manualButton"));
        verify(Helpers.visibleTexts(host).includes("No network address found \u2014 check Wi\u2011Fi / USB tether."));
        // Without a link there is nothing to copy.
        verify(!findChild(host, "copyLinkButton").visible);
    }

    // A controller named with markup is shown exactly as it named itself: the text is as wide as
    // the plain characters, and the picture it points to is never fetched. A request for a
    // sentinel picture, made afterwards, is the first the web server sees.
    function test_peerMarkupIsShownLiterally() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const webPort = Fixture.startRequestLog();
        const markup = "<font color=#0f0 size=7>Big</font><img src='http://127.0.0.1:" + webPort + "/markup'>";
        const host = openHost("lan");
        compare(Fixture.joinController(portOf(host), host.model.pin, markup), "welcome slot 0");
        Fixture.reportLayout("<b>Racing</b>");
        tryVerify(() => findChild(host, "controllerName") !== null);
        const name = findChild(host, "controllerName");
        const subtitle = findChild(host, "controllerSubtitle");
        tryCompare(subtitle, "text", "android \u00b7 <b>Racing</b>");
        compare(name.text, markup);
        waitForRendering(host);

        metrics.font = name.font;
        metrics.text = markup;
        fuzzyCompare(name.implicitWidth, metrics.advanceWidth, 1);
        verify(name.truncated);
        metrics.font = subtitle.font;
        metrics.text = "android \u00b7 <b>Racing</b>";
        fuzzyCompare(subtitle.implicitWidth, metrics.advanceWidth, 1);

        const sentinel = createTemporaryQmlObject(
            "import QtQuick; Image { source: 'http://127.0.0.1:" + webPort + "/sentinel' }", testCase);
        verify(sentinel);
        tryVerify(() => Fixture.requests().length > 0);
        compare(Fixture.requests(), ["/sentinel"]);
    }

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

    // A long host name is cut inside the hero card on a phone, with the whole name in a tooltip.
    function test_longHostNameElides() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        Fixture.setHostName("Johns-MacBook-Pro-16-inch-2023-Studio");
        const host = openHost("lan");
        const name = findChild(host, "hostName");
        const card = findChild(host, "heroCard");
        compare(name.text, "Johns-MacBook-Pro-16-inch-2023-Studio");
        verify(name.truncated);
        const right = name.mapToItem(card, name.width, 0).x;
        verify(right <= card.width - card.rightPadding + 0.5, right);

        mouseMove(name, name.width / 2, name.height / 2);
        tryVerify(() => Helpers.visibleTexts(Overlay.overlay).includes("Johns-MacBook-Pro-16-inch-2023-Studio"));
    }

    // "Copy pairing link" puts the QR code's text on the clipboard and says so in a snack bar.
    function test_copyPairingLink() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const snackBar = createTemporaryObject(snackComponent, testCase);
        const host = openHost("lan", { messenger: snackBar });
        mouseClick(findChild(host, "manualButton"));
        const copy = findChild(host, "copyLinkButton");
        tryCompare(copy, "visible", true);
        // The opened details are laid out before the button is scrolled to.
        waitForRendering(host);
        const scroller = findChild(host, "hostScroller");
        scroller.contentY = Math.min(copy.mapToItem(scroller.contentItem, 0, 0).y - 100,
                                     scroller.contentHeight - scroller.height);
        waitForRendering(host);
        mouseClick(copy);
        compare(Fixture.copied()[Fixture.copied().length - 1], host.model.qrData);
        tryCompare(snackBar, "opened", true);
        compare(snackBar.text, "Pairing link copied");
    }

    // From about 900 wide the controllers sit beside the QR code, above the fold; on a phone they
    // come below it.
    function test_twoColumnsOnWideWindows() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const window = testCase.Window.window;
        const oldWidth = window.width;
        const oldHeight = window.height;
        const savedCase = [testCase.width, testCase.height];
        window.width = testCase.width = 1280;
        window.height = testCase.height = 800;
        try {
            const host = openHost("lan", { width: 1280, height: 800 });
            const card = findChild(host, "heroCard");
            const heading = findChild(host, "controllersHeading");
            const headingPos = heading.mapToItem(host, 0, 0);
            const cardPos = card.mapToItem(host, 0, 0);
            verify(headingPos.x >= cardPos.x + card.width,
                   "beside the hero card: " + headingPos.x + " vs " + cardPos.x + "+" + card.width + " in " + host.width);
            verify(headingPos.y + heading.height < host.height, "above the fold");
            // Both codes side by side.
            const qrPos = findChild(host, "qrCode").mapToItem(host, 0, 0);
            const webPos = findChild(host, "webQrCode").mapToItem(host, 0, 0);
            verify(webPos.x >= qrPos.x + 240 && Math.abs(webPos.y - qrPos.y) < 1,
                   "web code beside: " + JSON.stringify([qrPos, webPos]));
        } finally {
            window.width = oldWidth;
            window.height = oldHeight;
            testCase.width = savedCase[0];
            testCase.height = savedCase[1];
        }

        const phone = openHost("lan");
        const phoneCard = findChild(phone, "heroCard");
        const phoneHeading = findChild(phone, "controllersHeading");
        verify(phoneHeading.mapToItem(phone, 0, 0).y > phoneCard.mapToItem(phone, 0, 0).y + phoneCard.height);
        // On a phone the page's code comes under the app's, whole within the screen's width.
        const phoneQr = findChild(phone, "qrCode").mapToItem(phone, 0, 0);
        const phoneWeb = findChild(phone, "webQrCode").mapToItem(phone, 0, 0);
        verify(phoneWeb.y >= phoneQr.y + 240, JSON.stringify([phoneQr, phoneWeb]));
        verify(phoneWeb.x >= 0 && phoneWeb.x + 240 <= phone.width, JSON.stringify(phoneWeb));
    }

    // A phone held sideways shows the whole QR code and the PIN together on the first screen.
    function test_qrAndPinTogetherOnAShortWideWindow() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const host = openHost("lan", { width: 915, height: 412 });
        for (const name of ["qrCode", "pinText"]) {
            const item = findChild(host, name);
            verify(item.visible, name);
            const top = item.mapToItem(host, 0, 0).y;
            verify(top >= host.header.height && top + item.height <= host.height,
                   name + " from " + top + " to " + (top + item.height) + " in " + host.height);
        }
        const qr = findChild(host, "qrCode");
        verify(qr.width >= 150);
    }
}
