import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Qovara.Theme

// A round icon-only button with a tooltip, as in app bars.
T.ToolButton {
    id: control

    property string iconName
    property string toolTip

    implicitWidth: 48
    implicitHeight: 48
    Accessible.name: toolTip

    ToolTip.text: toolTip
    ToolTip.visible: toolTip.length > 0 && (hovered || pressed)
    ToolTip.delay: 500

    contentItem: QvoIcon {
        name: control.iconName
        color: QvoTheme.primaryText
    }

    background: Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: QvoTheme.primaryText
        opacity: control.pressed ? 0.12 : control.hovered ? 0.08 : 0
    }
}
