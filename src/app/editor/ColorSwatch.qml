import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A colour of the property panel: a circle 28 across in `colorText`, or, for "", the no-colour
// swatch with a blocked sign. The current one has an accent ring.
T.AbstractButton {
    id: control

    property string colorText
    property bool current

    implicitWidth: 28
    implicitHeight: 28
    focusPolicy: Qt.StrongFocus
    Accessible.name: colorText.length > 0 ? colorText : qsTr("No colour")
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: width / 2
        color: control.colorText.length > 0 ? control.colorText : QvoTheme.highestSurface
        border.width: 2
        border.color: control.current ? QvoTheme.accent
                                      : QvoStyle.withAlpha(QvoTheme.mutedText, 0.3)

        QvoIcon {
            anchors.centerIn: parent
            visible: control.colorText.length === 0
            name: "block"
            size: 14
            color: QvoTheme.mutedText
        }

        QvoFocusRing {
            control: control
            cornerRadius: 14
        }
    }
}
