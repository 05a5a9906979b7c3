import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara.Theme
import Qovara.Widgets

// What the link to the host is doing, as a strip across the screen: busy while a reconnect or a
// connect runs, lost with Retry when a retry can start, and no room at all while connected or
// after the host refused. Stateless: the screen hands in its last status and its link flags.
Rectangle {
    id: banner

    // The screen's last status from its client: "connecting", "connected", "rejected",
    // "disconnected" or "error".
    property string linkState
    property bool reconnecting
    property bool canRetry
    signal retry

    readonly property bool busy: reconnecting || linkState === "connecting"
    readonly property color tone: busy ? QvoTheme.levelAttention : QvoTheme.levelBlocked
    readonly property string message: busy ? qsTr("Reconnecting to host…")
        : canRetry ? qsTr("Connection lost — tap Retry to reconnect")
        : linkState === "error" ? qsTr("Connection error")
        : qsTr("Disconnected from host")

    // Whether the link has anything to tell; otherwise the strip takes no room.
    readonly property bool shown: reconnecting || linkState === "connecting"
                                  || linkState === "disconnected" || linkState === "error"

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

        QvoOutlinedButton {
            objectName: "retryButton"
            visible: banner.canRetry && !banner.reconnecting
            text: qsTr("Retry")
            onClicked: banner.retry()
        }
    }
}
