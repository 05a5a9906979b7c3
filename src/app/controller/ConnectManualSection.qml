import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara.Controller
import Qovara.Theme
import Qovara.Widgets

// The way in without a camera: a button that opens a card with the host's address, port and
// PIN, and Connect.
ColumnLayout {
    id: section

    required property ConnectScreenModel model

    spacing: 12

    QvoButton {
        objectName: "manualToggle"
        outlined: true
        Layout.fillWidth: true
        iconName: section.model.showManual ? "expand_less" : "keyboard"
        text: section.model.showManual ? qsTr("Hide manual connection")
                                       : qsTr("Can't scan QR? Enter details manually")
        onClicked: section.model.toggleManual()
    }

    QvoCard {
        Layout.fillWidth: true
        visible: section.model.showManual

        ColumnLayout {
            width: parent.width
            spacing: 12

            QvoTextField {
                objectName: "addressField"
                Layout.fillWidth: true
                label: qsTr("Host IP address")
                text: section.model.address
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                onTextEdited: section.model.address = text
            }

            QvoTextField {
                objectName: "portField"
                Layout.fillWidth: true
                label: qsTr("Port")
                text: section.model.port
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: section.model.port = text
            }

            QvoTextField {
                id: pinField
                objectName: "pinField"
                Layout.fillWidth: true
                label: qsTr("6-digit PIN")
                text: section.model.pin
                maximumLength: 6
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: section.model.pin = text
                onAccepted: section.model.connectManually()
            }

            QvoText {
                Layout.alignment: Qt.AlignRight
                text: pinField.length + "/6"
                color: QvoTheme.mutedText
                font: QvoType.bodySmall
            }

            QvoButton {
                objectName: "connectButton"
                Layout.fillWidth: true
                enabled: !section.model.connecting
                text: section.model.connecting ? "" : qsTr("Connect")
                onClicked: section.model.connectManually()

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: section.model.connecting
                    running: visible
                    implicitWidth: 20
                    implicitHeight: 20
                }
            }
        }
    }
}
