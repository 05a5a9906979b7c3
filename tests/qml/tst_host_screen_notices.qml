import QtQuick
import QtTest
import Qovara.Host
import QovaraTest
import "TestHelpers.js" as Helpers

// What the host screen says about the host itself: how ready its input is, and why its links
// are not encrypted when they cannot be.
TestCase {
    id: testCase

    name: "HostScreenNotices"
    width: 412
    height: 915
    when: windowShown
    visible: true

    HostFixture {
        id: hosts
        testCase: testCase
    }

    function cleanup() {
        Fixture.setHostIdentityDirectory("");
    }

    // A host that cannot keep its identity (its folder would lie under a file) serves plain
    // controllers, and its card says so in words, inside the card at a phone's width.
    function test_saysWhyEncryptedLinksAreOff() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        Fixture.setHostIdentityDirectory("/dev/null/identity");
        const host = hosts.openHost("lan");
        const note = findChild(host, "tlsNote");
        verify(note.visible);
        verify(note.text.startsWith("Encrypted links are off, so controllers connect unencrypted: "),
               note.text);
        verify(!findChild(host, "qrCode").text.includes("&tls="));
        const box = note.mapToItem(host, 0, 0, note.width, note.height);
        verify(box.x >= 0 && box.x + box.width <= host.width, JSON.stringify(box));
        verify(note.contentWidth <= note.width + 1);
    }

    // The readiness panel words each item the probe found and colours its dot by the item's
    // level: input through the X server ready (green), the virtual gamepad degraded (amber),
    // with what to do about it.
    function test_readinessPanelWordsAndColoursEachItem() {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const host = hosts.openHost("lan");
        const panel = findChild(host, "readinessPanel");
        tryCompare(panel, "visible", true);
        const scroller = findChild(host, "hostScroller");
        scroller.contentY = Math.min(panel.mapToItem(scroller.contentItem, 0, 0).y,
                                     scroller.contentHeight - scroller.height);
        waitForRendering(host);

        const texts = Helpers.visibleTexts(panel);
        for (const expected of ["Input ready", "Keyboard & mouse (X11)",
                                "Ready \u2014 keyboard, mouse, and media keys are injected through "
                                + "the X server's XTEST extension.",
                                "Virtual gamepad (uinput)",
                                "/dev/uinput does not exist. Load the kernel module with \"sudo "
                                + "modprobe uinput\". Until then gamepad buttons press keys."]) {
            verify(texts.includes(expected), expected);
        }
        const dots = Helpers.findAllNamed(panel, "levelDot");
        compare(dots.length, 2);
        const shot = grabImage(host);
        const colourAt = dot => {
            const centre = dot.mapToItem(host, dot.width / 2, dot.height / 2);
            return shot.pixel(Math.floor(centre.x), Math.floor(centre.y));
        };
        verify(Qt.colorEqual(colourAt(dots[0]), "#34d399"), String(colourAt(dots[0])));
        verify(Qt.colorEqual(colourAt(dots[1]), "#fbbf24"), String(colourAt(dots[1])));
    }
}
