import QtQuick
import QtTest
import Qovara.Controller
import Qovara.Theme

// The link banner the controller screens share, as painted for each state of the link.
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

    // Busy, lost with Retry, error and disconnected, each as painted; connected and rejected
    // take no room. The busy amber is the one of the play screen's "Connecting…" dot.
    function test_bannerLooks_data() {
        return [
            { tag: "busy", linkState: "connecting", reconnecting: false, canRetry: false,
              text: "Reconnecting to host…", tone: "#fbbf24", retry: false },
            { tag: "lost", linkState: "disconnected", reconnecting: false, canRetry: true,
              text: "Connection lost — tap Retry to reconnect", tone: QvoTheme.levelBlocked,
              retry: true },
            { tag: "error", linkState: "error", reconnecting: false, canRetry: false,
              text: "Connection error", tone: QvoTheme.levelBlocked, retry: false },
            { tag: "disconnected", linkState: "disconnected", reconnecting: false, canRetry: false,
              text: "Disconnected from host", tone: QvoTheme.levelBlocked, retry: false },
            { tag: "own attempt hides Retry", linkState: "disconnected", reconnecting: true,
              canRetry: true, text: "Reconnecting to host…", tone: "#fbbf24",
              retry: false }
        ];
    }

    function test_bannerLooks(data) {
        const banner = createTemporaryObject(bannerComponent, testCase, {
            linkState: data.linkState, reconnecting: data.reconnecting, canRetry: data.canRetry
        });
        verify(banner.visible);
        waitForRendering(banner);
        compare(findChild(banner, "bannerText").text, data.text);
        compare(findChild(banner, "retryButton").visible, data.retry);
        const image = grabImage(banner);
        verify(Qt.colorEqual(image.pixel(1, banner.height / 2), data.tone));
        verify(image.width === 412 && image.height > 30);
        if (data.retry) {
            let retried = 0;
            banner.retry.connect(() => ++retried);
            mouseClick(findChild(banner, "retryButton"));
            compare(retried, 1);
        }
    }

    function test_bannerHidden() {
        for (const state of ["connected", "rejected"]) {
            const banner = createTemporaryObject(bannerComponent, testCase, {
                linkState: state, canRetry: true
            });
            verify(!banner.visible, state);
        }
    }
}
