import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A button's content: its icon (when `iconName` is set) before its text, centred.
Item {
    id: content

    required property T.AbstractButton control
    property string iconName
    property color color: QvoTheme.primaryText

    // From the parts' own sizes: the row's size follows the label's width, which the button's
    // width limits, so asking the row would let a button that is not stretched shrink its text.
    implicitWidth: (iconName.length > 0 ? 28 : 0) + label.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, content.width)
        spacing: 8
        opacity: content.control.enabled ? 1 : 0.38

        QvoIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: content.iconName.length > 0
            name: content.iconName
            size: 20
            color: content.color
        }

        QvoText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, content.width - (content.iconName.length > 0 ? 28 : 0))
            text: content.control.text
            font: content.control.font
            color: content.color
            elide: Text.ElideRight
        }
    }
}
