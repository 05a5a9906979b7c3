import QtQuick
import QtQuick.Layouts
import Qovara.Theme
import Qovara.Widgets

// What a row with a radio button or a switch says: `text` as its title, `subtitle` below when
// there is one.
ColumnLayout {
    id: label

    property string text
    property string subtitle

    QvoText {
        Layout.fillWidth: true
        text: label.text
        font: QvoType.bodyLarge
        elide: Text.ElideRight
    }

    QvoText {
        Layout.fillWidth: true
        visible: text.length > 0
        text: label.subtitle
        color: QvoTheme.mutedText
        wrapMode: Text.Wrap
    }
}
