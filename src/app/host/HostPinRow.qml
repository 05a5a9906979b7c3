import QtQuick
import QtQuick.Layouts
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// The PIN in large, widely spaced accent digits, with the button that draws a new one.
ColumnLayout {
    id: pinRow

    required property HostPairingSection pairing

    spacing: 4

    QvoText {
        text: qsTr("PIN")
        color: QvoTheme.mutedText
        font: QvoType.labelLarge
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            objectName: "pinText"
            text: pinRow.pairing.pin
            textFormat: Text.PlainText
            color: QvoTheme.accent
            font.pixelSize: QvoType.displayLarge.pixelSize
            font.weight: QvoType.displayLarge.weight
            font.letterSpacing: 10
        }

        QvoIconButton {
            objectName: "newPinButton"
            iconName: "refresh"
            toolTip: qsTr("Generate a new PIN")
            onClicked: pinRow.pairing.regeneratePin()
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
