import QtQuick
import QtQuick.Controls.Material
import QtMultimedia
import Qovara.Controller
import Qovara.Theme
import Qovara.Widgets

// The camera preview in a 4 : 3 box with the "Scan QR" chip; the plain-words reason when there
// is no picture, and the busy layer while a connect runs.
Rectangle {
    id: section

    required property ConnectScreenModel model

    implicitHeight: width * 3 / 4
    radius: 16
    color: QvoTheme.highestSurface
    clip: true

    VideoOutput {
        id: preview
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        Component.onCompleted: section.model.setPreviewSink(preview.videoSink)
    }

    QvoText {
        objectName: "cameraMessage"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: text.length > 0
        text: section.model.cameraMessage
        color: QvoTheme.mutedText
        font: QvoType.bodyLarge
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    QvoStatusChip {
        x: 12
        y: 12
        label: qsTr("Scan QR")
        color: QvoTheme.accent
    }

    Rectangle {
        objectName: "connectingOverlay"
        anchors.fill: parent
        visible: section.model.connecting
        color: QvoStyle.withAlpha(QvoTheme.scrim, 0.54)

        Column {
            anchors.centerIn: parent
            spacing: 12

            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
                Material.accent: QvoTheme.accent
            }

            QvoText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Connecting…")
                color: "white"
                font: QvoType.titleSmall
            }
        }
    }
}
