import QtQuick
import QtQuick.Layouts
import Qovara.Theme
import Qovara.Widgets

// One local address as a compact row: the icon of its link in the accent colour, the address,
// and the link's label and interface name below. Takes the roles of an EndpointListModel.
RowLayout {
    id: row

    required property string icon
    required property string address
    required property string subtitle

    spacing: 14

    QvoIcon {
        name: row.icon
        color: QvoTheme.accent
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        QvoText {
            Layout.fillWidth: true
            text: row.address
            font: QvoType.bodyLarge
            elide: Text.ElideRight
        }

        QvoText {
            Layout.fillWidth: true
            text: row.subtitle
            color: QvoTheme.mutedText
            font: QvoType.bodySmall
            elide: Text.ElideRight
        }
    }
}
