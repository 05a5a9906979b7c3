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
        id: snackComponent

        QvoSnackBar {}
    }

    HostFixture {
        id: hosts
        testCase: testCase
    }

    TextMetrics {
        id: metrics
    }

    function cleanup() {
        Fixture.closeControllers();
        Fixture.setHostName("");
    }

    // The running host shows what a controller needs, and a controller that joins over loopback
    // appears with its slot badge, then its layout once its play screen reports one.
    function test_showsQrPinAndControllers() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const host = hosts.openHost("lan");
        const model = host.model.pairing;

        const qr = findChild(host, "qrCode");
        verify(qr.visible && qr.width >= 200);
        verify(qr.text.startsWith("qvo://pair?v=2&ip=192.168.1.20&port="));
        verify(!findChild(host, "noAddressBox").visible);
        compare(findChild(host, "pinText").text, model.pin);
        compare(model.pin.length, 6);
        // A phone's camera opens the host's page with the PIN and the one-time token of the
        // app's code in the link's fragment.
        const webQr = findChild(host, "webQrCode");
        const webLink = () => "http://192.168.1.20:" + hosts.portOf(host) + "/play/#v=2&pin=" + model.pin
                              + "&name=Studio+PC&t=" + qr.text.split("&t=")[1];
        verify(webQr.visible && webQr.width >= 200);
        compare(webQr.text, webLink());

        const texts = Helpers.visibleTexts(host);
        for (const expected of ["Host \u00b7 Wi\u2011Fi / LAN", "Studio PC", "Network online",
                                "Listening :" + hosts.portOf(host), "PIN",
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

        const port = hosts.portOf(host);
        compare(Fixture.joinController(port, model.pin, "Pixel 8"), "welcome slot 0");
        tryCompare(findChild(host, "controllersHeading"), "text", "Connected controllers (1)");
        tryVerify(() => findChild(host, "slotBadge") !== null);
        const badge = findChild(host, "slotBadge");
        compare(badge.text, "1");
        const subtitle = findChild(host, "controllerSubtitle");
        compare(subtitle.text, "android \u00b7 not encrypted");

        Fixture.reportLayout("Racing");
        // The row changes in place: the same card shows the layout.
        tryCompare(subtitle, "text", "android \u00b7 Racing \u00b7 not encrypted");
        compare(findChild(host, "slotBadge"), badge);

        mouseClick(findChild(host, "manualButton"));
        tryVerify(() => Helpers.visibleTexts(host).includes("192.168.1.20 : " + port + "\nWi\u2011Fi / LAN \u00b7 wlan0"));
        verify(Helpers.visibleTexts(host).includes("Hide manual connection details"));
    }

    // Once the PIN-guessing limit trips, a warning above the QR code says how many wrong PINs
    // came from where; its button makes a new PIN, which ends the warning.
    function test_pinGuessingWarning() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const host = hosts.openHost("lan");
        const model = host.model.pairing;
        const banner = findChild(host, "pinGuessingBanner");
        verify(!banner.visible);
        const wrong = model.pin === "000000" ? "111111" : "000000";
        for (let i = 0; i < 3; ++i)
            compare(Fixture.joinController(hosts.portOf(host), wrong, "Guesser"), "reject bad_pin");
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
        const host = hosts.openHost("cable");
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
        const host = hosts.openHost("lan");
        compare(Fixture.joinController(hosts.portOf(host), host.model.pairing.pin, markup), "welcome slot 0");
        Fixture.reportLayout("<b>Racing</b>");
        tryVerify(() => findChild(host, "controllerName") !== null);
        const name = findChild(host, "controllerName");
        const subtitle = findChild(host, "controllerSubtitle");
        tryCompare(subtitle, "text", "android \u00b7 <b>Racing</b> \u00b7 not encrypted");
        compare(name.text, markup);
        waitForRendering(host);

        metrics.font = name.font;
        metrics.text = markup;
        fuzzyCompare(name.implicitWidth, metrics.advanceWidth, 1);
        verify(name.truncated);
        metrics.font = subtitle.font;
        metrics.text = "android \u00b7 <b>Racing</b> \u00b7 not encrypted";
        fuzzyCompare(subtitle.implicitWidth, metrics.advanceWidth, 1);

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
        const host = hosts.openHost("lan");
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
        const host = hosts.openHost("lan", { messenger: snackBar });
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
        compare(Fixture.copied()[Fixture.copied().length - 1], host.model.pairing.qrData);
        tryCompare(snackBar, "opened", true);
        compare(snackBar.text, "Pairing link copied");
    }

    // The operator removes controllers: after a new PIN, those who joined under the old one at
    // once with the offer; any one with its card's "Disconnect". Each link closes at once and the
    // cards follow.
    function test_operatorRemovesControllers() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const host = hosts.openHost("lan");
        const port = hosts.portOf(host);
        const scroller = findChild(host, "hostScroller");
        const press = button => {
            waitForRendering(host);
            scroller.contentY = Math.max(0, Math.min(button.mapToItem(scroller.contentItem, 0, 0).y - 100,
                                                     scroller.contentHeight - scroller.height));
            waitForRendering(host);
            mouseClick(button);
        };
        const offer = findChild(host, "earlierPinOffer");
        compare(Fixture.joinController(port, host.model.pairing.pin, "Pixel 8"), "welcome slot 0");
        tryCompare(findChild(host, "controllersHeading"), "text", "Connected controllers (1)");
        verify(!offer.visible);

        mouseClick(findChild(host, "newPinButton"));
        tryCompare(offer, "visible", true);
        verify(Helpers.visibleTexts(host).includes("1 controller joined with an earlier PIN."));
        compare(Fixture.joinController(port, host.model.pairing.pin, "Tab S9"), "welcome slot 1");
        tryCompare(findChild(host, "controllersHeading"), "text", "Connected controllers (2)");
        press(findChild(host, "disconnectEarlierPinButton"));
        tryCompare(findChild(host, "controllersHeading"), "text", "Connected controllers (1)");
        verify(!offer.visible);
        compare(findChild(host, "controllerName").text, "Tab S9");

        press(findChild(host, "disconnectButton"));
        tryCompare(findChild(host, "controllersHeading"), "text", "Connected controllers (0)");
        verify(Helpers.visibleTexts(host).includes("Waiting for a controller to connect\u2026"));
    }
}
