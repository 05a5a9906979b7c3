import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A round icon-only button with a tooltip, as in app bars. The tooltip shows on hover and on
// keyboard focus, and goes away once the button is used, so that it never stays on top of what
// the button opened.
T.ToolButton {
    id: control

    property string iconName
    property string toolTip
    property bool used: false

    implicitWidth: 48
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: toolTip
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: used = true
    onHoveredChanged: used = false
    onActiveFocusChanged: used = false

    // Focus that arrives on its own (a new page focusing its first button) shows no tooltip; a
    // Tab onto the button does.
    readonly property bool tabbedTo: activeFocus && (focusReason === Qt.TabFocusReason
                                                     || focusReason === Qt.BacktabFocusReason)

    QvoToolTip {
        text: control.toolTip
        visible: control.toolTip.length > 0 && !control.used && (control.hovered || control.tabbedTo)
        delay: control.tabbedTo ? 0 : 500
    }

    contentItem: QvoIcon {
        name: control.iconName
        color: QvoTheme.primaryText
        opacity: control.enabled ? 1 : 0.38
    }

    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: QvoTheme.primaryText
            opacity: control.pressed ? 0.12 : control.hovered ? 0.08 : 0
        }

        Item {
            anchors.centerIn: parent
            width: 40
            height: 40

            QvoFocusRing {
                control: control
                cornerRadius: 20
            }
        }
    }
}
