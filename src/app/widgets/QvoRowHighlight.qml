import QtQuick
import QtQuick.Templates as T
import Qovara.Theme

// The wash behind a row with a radio button or a switch: strongest while pressed, faint under
// the pointer, none otherwise.
Rectangle {
    required property T.AbstractButton control

    radius: 12
    color: QvoTheme.primaryText
    opacity: control.pressed ? 0.12 : control.hovered ? 0.06 : 0
}
