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

    required property ConnectManualForm form

    spacing: 12

    QvoButton {
        objectName: "manualToggle"
        outlined: true
        Layout.fillWidth: true
        iconName: section.form.shown ? "expand_less" : "keyboard"
        text: section.form.shown ? qsTr("Hide manual connection")
                                       : qsTr("Can't scan QR? Enter details manually")
        onClicked: section.form.toggle()
    }

    QvoCard {
        Layout.fillWidth: true
        visible: section.form.shown

        ColumnLayout {
            width: parent.width
            spacing: 12

            QvoTextField {
                objectName: "addressField"
                Layout.fillWidth: true
                label: qsTr("Host IP address")
                text: section.form.address
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
                onTextEdited: section.form.address = text
            }

            QvoTextField {
                objectName: "portField"
                Layout.fillWidth: true
                label: qsTr("Port")
                text: section.form.port
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: section.form.port = text
            }

            QvoTextField {
                id: pinField
                objectName: "pinField"
                Layout.fillWidth: true
                label: qsTr("6-digit PIN")
                text: section.form.pin
                maximumLength: 6
                inputMethodHints: Qt.ImhDigitsOnly
                onTextEdited: section.form.pin = text
                onAccepted: section.form.connectToHost()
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
                enabled: !section.form.connecting
                text: section.form.connecting ? "" : qsTr("Connect")
                onClicked: section.form.connectToHost()

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: section.form.connecting
                    running: visible
                    implicitWidth: 20
                    implicitHeight: 20
                }
            }
        }
    }
}
