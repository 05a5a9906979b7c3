import QtQuick
import QtQuick.Controls.Material
import QtMultimedia
import Qovara.Controller
import Qovara.Theme
import Qovara.Widgets

// The camera preview in a 4 : 3 box with the "Scan QR" chip, and the busy layer while a connect
// runs. Without a picture (no camera, or no permission) the box is one line: the chip and the
// reason in plain words, so the other ways in stay on the first screen.
Rectangle {
    id: section

    required property ConnectCamera camera
    readonly property bool noPicture: camera.message.length > 0

    implicitHeight: noPicture ? Math.max(chip.height, message.implicitHeight) + 24
                              : width * 3 / 4
    radius: 16
    color: QvoTheme.highestSurface
    clip: true

    VideoOutput {
        id: preview
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        Component.onCompleted: section.camera.setPreviewSink(preview.videoSink)
    }

    QvoText {
        id: message
        objectName: "cameraMessage"
        x: chip.x + chip.width + 12
        y: (parent.height - height) / 2
        width: parent.width - x - 12
        visible: text.length > 0
        text: section.camera.message
        color: QvoTheme.mutedText
        font: QvoType.bodyLarge
        wrapMode: Text.Wrap
    }

    QvoStatusChip {
        id: chip
        x: 12
        y: section.noPicture ? (parent.height - height) / 2 : 12
        label: qsTr("Scan QR")
        color: QvoTheme.accent
    }

    Rectangle {
        objectName: "connectingOverlay"
        anchors.fill: parent
        visible: section.camera.connecting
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
