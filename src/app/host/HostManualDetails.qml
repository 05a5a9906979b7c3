import QtQuick
import QtQuick.Layouts
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// What to type on a controller that cannot scan: one selectable address and port per relevant
// endpoint, and the pairing link to copy for a controller on this same desktop.
ColumnLayout {
    id: details

    required property HostManualSection manual

    spacing: 10

    QvoText {
        Layout.fillWidth: true
        text: qsTr("On the controller, open Manual connection and enter:")
        wrapMode: Text.Wrap
    }

    QvoText {
        Layout.fillWidth: true
        visible: entries.count === 0
        text: qsTr("No network address found \u2014 check Wi\u2011Fi / USB tether.")
        color: QvoTheme.mutedText
        wrapMode: Text.Wrap
    }

    Repeater {
        id: entries
        model: details.manual.endpoints

        TextEdit {
            required property string manualEntry

            objectName: "manualEntry"
            Layout.fillWidth: true
            text: manualEntry
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            color: QvoTheme.primaryText
            selectionColor: QvoStyle.withAlpha(QvoTheme.accent, 0.4)
            font: QvoType.code
            wrapMode: TextEdit.Wrap
        }
    }

    QvoButton {
        objectName: "copyLinkButton"
        visible: details.manual.canCopyLink
        iconName: "content_copy"
        outlined: true
        text: qsTr("Copy pairing link")
        onClicked: details.manual.copyPairingLink()
    }
}
