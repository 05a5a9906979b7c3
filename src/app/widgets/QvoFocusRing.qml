import QtQuick
import QtQuick.Templates as T
import Qovara.Theme

// The ring around the control that has keyboard focus, in the accent colour, just outside the
// control's own shape. Place it in the control's background with the control's corner radius.
Rectangle {
    required property T.Control control
    property real cornerRadius: 12

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: QvoTheme.accent
    visible: control.visualFocus
}
