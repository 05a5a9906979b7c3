import QtQuick
import QtTest
import Qovara.Controller
import Qovara.Theme
import QovaraTest

// The link banner the controller screens share, as painted for a link in each state. What it
// says for every combination of status and reconnect flags is tst_link_look's table; Retry on a
// real dropped link is tst_play_surface's.
TestCase {
    id: testCase

    name: "LinkBanner"
    width: 412
    height: 915
    when: windowShown
    visible: true

    Component {
        id: bannerComponent

        SoftReconnectBanner {
            width: 412
        }
    }

    // Busy, error and disconnected, each as painted. The busy amber is the one of the play
    // screen's "Connecting…" dot.
    function test_bannerLooks_data() {
        return [
            { tag: "busy", status: "connecting", text: "Reconnecting to host…", tone: "#fbbf24" },
            { tag: "error", status: "error", text: "Connection error", tone: QvoTheme.levelBlocked },
            { tag: "disconnected", status: "disconnected", text: "Disconnected from host",
              tone: QvoTheme.levelBlocked }
        ];
    }

    function test_bannerLooks(data) {
        const banner = createTemporaryObject(bannerComponent, testCase,
                                             { link: Fixture.link(data.status) });
        verify(banner.visible);
        waitForRendering(banner);
        compare(findChild(banner, "bannerText").text, data.text);
        verify(!findChild(banner, "retryButton").visible);
        const image = grabImage(banner);
        verify(Qt.colorEqual(image.pixel(1, banner.height / 2), data.tone));
        verify(image.width === 412 && image.height > 30);
    }

    // Connected or refused, the link has nothing to tell.
    function test_bannerHidden() {
        for (const status of ["connected", "rejected"]) {
            const banner = createTemporaryObject(bannerComponent, testCase,
                                                 { link: Fixture.link(status) });
            verify(!banner.visible, status);
        }
    }
}
