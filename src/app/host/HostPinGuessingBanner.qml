import QtQuick
import QtQuick.Layouts
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// Shown while someone on the network guesses the PIN and the host therefore refuses every
// newcomer: how many wrong PINs from which addresses, and the way out, a new PIN.
QvoCard {
    id: banner

    required property HostPinGuessingSection warning

    visible: warning.text.length > 0

    background: Rectangle {
        radius: 16
        color: QvoTheme.raisedSurface
        border.width: 2
        border.color: QvoTheme.error
    }

    ColumnLayout {
        width: parent.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            QvoIcon {
                name: "warning"
                color: QvoTheme.error
            }

            QvoText {
                objectName: "pinGuessingText"
                Layout.fillWidth: true
                text: banner.warning.text
                color: QvoTheme.error
                font: QvoType.titleMedium
                wrapMode: Text.Wrap
            }
        }

        QvoText {
            objectName: "pinGuessingDetail"
            Layout.fillWidth: true
            text: banner.warning.detail
            wrapMode: Text.Wrap
        }

        QvoButton {
            objectName: "pinGuessingNewPinButton"
            iconName: "refresh"
            text: qsTr("Make a new PIN")
            onClicked: banner.warning.regeneratePin()
        }
    }
}
