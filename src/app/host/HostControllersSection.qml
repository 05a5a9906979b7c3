import QtQuick
import QtQuick.Layouts
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// Who has joined: the count in the heading, after a new PIN the offer to disconnect those who
// joined under an earlier one, then one card per connected controller (each with its
// "Disconnect"), or a waiting note while there is none.
ColumnLayout {
    id: section

    required property HostControllerListSection joined

    spacing: 10

    QvoText {
        objectName: "controllersHeading"
        Layout.fillWidth: true
        text: section.joined.heading
        font: QvoType.titleMedium
    }

    QvoCard {
        objectName: "earlierPinOffer"
        Layout.fillWidth: true
        visible: section.joined.earlierPinText.length > 0
        padding: 14

        RowLayout {
            width: parent.width
            spacing: 14

            QvoText {
                Layout.fillWidth: true
                text: section.joined.earlierPinText
                wrapMode: Text.Wrap
            }

            QvoButton {
                objectName: "disconnectEarlierPinButton"
                text: qsTr("Disconnect them")
                outlined: true
                onClicked: section.joined.disconnectEarlierPin()
            }
        }
    }

    QvoCard {
        Layout.fillWidth: true
        visible: cards.count === 0

        QvoText {
            width: parent.width
            text: qsTr("Waiting for a controller to connect\u2026")
            color: QvoTheme.mutedText
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        id: cards
        model: section.joined.controllers

        HostControllerCard {
            Layout.fillWidth: true
            onDisconnectRequested: slotNumber => section.joined.disconnect(slotNumber)
        }
    }
}
