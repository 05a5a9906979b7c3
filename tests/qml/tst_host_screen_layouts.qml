import QtQuick
import QtTest
import QovaraTest

// The host screen at window shapes other than a phone held upright.
TestCase {
    id: testCase

    name: "HostScreenLayouts"
    width: 412
    height: 915
    when: windowShown
    visible: true

    HostFixture {
        id: hosts
        testCase: testCase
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
            const host = hosts.openHost("lan", { width: 1280, height: 800 });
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

        const phone = hosts.openHost("lan");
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
        const host = hosts.openHost("lan", { width: 915, height: 412 });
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

    // From a phone held sideways up to a desktop window, the PIN, both codes and the phone code's
    // caption show together on the first screen.
    function test_pinAndBothCodesTogetherFromAPhoneSidewaysUp_data() {
        return [{ tag: "915x412", width: 915, height: 412 }, { tag: "1024x720", width: 1024, height: 720 },
                { tag: "915x700", width: 915, height: 700 }, { tag: "1280x800", width: 1280, height: 800 }];
    }

    function test_pinAndBothCodesTogetherFromAPhoneSidewaysUp(data) {
        Fixture.setNetwork([{ address: "192.168.1.20", interfaceName: "wlan0", kind: "wifi" }]);
        const window = testCase.Window.window;
        const saved = [window.width, window.height, testCase.width, testCase.height];
        window.width = testCase.width = Math.max(saved[0], data.width);
        window.height = testCase.height = Math.max(saved[1], data.height);
        try {
            const host = hosts.openHost("lan", { width: data.width, height: data.height });
            for (const name of ["qrCode", "webQrCode", "webQrCaption", "pinText"]) {
                const item = findChild(host, name);
                verify(item && item.visible, name);
                const at = item.mapToItem(host, 0, 0);
                verify(at.y >= host.header.height && at.y + item.height <= host.height
                       && at.x >= 0 && at.x + item.width <= host.width,
                       name + " at " + JSON.stringify([at.x, at.y, item.width, item.height]));
            }
        } finally {
            window.width = saved[0];
            window.height = saved[1];
            testCase.width = saved[2];
            testCase.height = saved[3];
        }
    }
}
