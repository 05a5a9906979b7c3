import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A round colour swatch, 40 wide, that can be chosen; the current one has a ring 2.5 wide in the
// on-surface colour.
T.AbstractButton {
    id: control

    property color swatchColor
    property bool current

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.name: swatchColor.toString()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: width / 2
        color: control.swatchColor
        border.width: control.current ? 2.5 : 0
        border.color: QvoTheme.primaryText

        QvoFocusRing {
            control: control
            cornerRadius: 20
        }
    }
}
