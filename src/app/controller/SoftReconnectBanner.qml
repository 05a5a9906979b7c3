import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara.Controller
import Qovara.Theme
import Qovara.Widgets

// What the link to the host is doing, as a strip across the screen: busy while a reconnect or a
// connect runs, lost with Retry when a retry can start, and no room at all while connected or
// after the host refused. What it says and when is decided by `LinkBannerState` from the screen's
// link; Retry asks that link to try again.
Rectangle {
    id: banner

    required property SoftReconnect link

    readonly property bool busy: look.busy
    readonly property color tone: busy ? QvoTheme.levelAttention : QvoTheme.levelBlocked
    readonly property string message: look.message
    // Whether the link has anything to tell; otherwise the strip takes no room.
    readonly property bool shown: look.shown

    LinkBannerState {
        id: look
        link: banner.link
    }

    visible: shown
    implicitHeight: row.implicitHeight + 16
    color: QvoStyle.withAlpha(QvoTheme.raisedSurface, 0.96)

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 4
        color: banner.tone
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 12

        BusyIndicator {
            objectName: "bannerSpinner"
            visible: banner.busy
            running: visible
            implicitWidth: 24
            implicitHeight: 24
            Material.accent: banner.tone
        }

        QvoIcon {
            visible: !banner.busy
            name: "link_off"
            color: banner.tone
        }

        QvoText {
            objectName: "bannerText"
            Layout.fillWidth: true
            text: banner.message
            font: QvoType.titleSmall
            wrapMode: Text.Wrap
        }

        QvoButton {
            objectName: "retryButton"
            outlined: true
            visible: look.retryOffered
            text: qsTr("Retry")
            onClicked: look.retry()
        }
    }
}
