import QtQuick
import QtQuick.Layouts
import Qovara.Theme
import Qovara.Widgets

// One connected controller: its slot number in a round badge, its device name, and its platform
// with the layout it plays, as the controller reported them. Those names come from the peer, so
// they are shown as plain text and cut with a tooltip when long. "Disconnect" asks the host to
// close the controller's link.
QvoCard {
    id: card

    required property int slotNumber
    required property string deviceName
    required property string subtitle

    signal disconnectRequested(int slotNumber)

    objectName: "controllerCard"
    padding: 14

    RowLayout {
        width: parent.width
        spacing: 14

        Rectangle {
            implicitWidth: 36
            implicitHeight: 36
            radius: 18
            color: QvoStyle.withAlpha(QvoTheme.accent, 0.15)

            QvoText {
                objectName: "slotBadge"
                anchors.centerIn: parent
                text: card.slotNumber
                color: QvoTheme.accent
                font: QvoType.titleSmall
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            QvoText {
                objectName: "controllerName"
                Layout.fillWidth: true
                text: card.deviceName
                font: QvoType.titleSmall
                elide: Text.ElideRight
            }

            QvoText {
                objectName: "controllerSubtitle"
                Layout.fillWidth: true
                text: card.subtitle
                color: QvoTheme.mutedText
                font: QvoType.bodySmall
                elide: Text.ElideRight
            }
        }

        QvoButton {
            objectName: "disconnectButton"
            text: qsTr("Disconnect")
            outlined: true
            Accessible.name: qsTr("Disconnect %1").arg(card.deviceName)
            onClicked: card.disconnectRequested(card.slotNumber)
        }
    }
}
