import QtQuick
import Qovara.Editor
import Qovara.Theme
import Qovara.Widgets

// One button per kind of control, each adding a new element of its kind: a column beside the
// canvas on wide windows, a row under it on phones.
Rectangle {
    id: strip

    required property LayoutEditorModel editor
    property bool vertical: true

    // The icon of each kind, by its type name.
    readonly property var icons: ({
        button: "radio_button_checked",
        dpad: "gamepad",
        joystick: "open_with",
        touchpad: "touch_app",
        keyboardRow: "keyboard",
        steeringWheel: "trip_origin"
    })

    implicitWidth: vertical ? 72 : buttons.implicitWidth
    implicitHeight: vertical ? buttons.implicitHeight : 56
    color: QvoTheme.raisedSurface

    Grid {
        id: buttons
        anchors.centerIn: parent
        columns: strip.vertical ? 1 : strip.editor.elementTypes.length
        spacing: strip.vertical ? 8 : 4

        Repeater {
            model: strip.editor.elementTypes

            QvoIconButton {
                required property string modelData
                objectName: "add_" + modelData
                iconName: strip.icons[modelData]
                toolTip: qsTr("Add %1").arg(modelData)
                onClicked: strip.editor.addElement(modelData)
            }
        }
    }
}
