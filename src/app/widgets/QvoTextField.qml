import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A filled text input with a label that floats above the text once there is text or focus.
T.TextField {
    id: control

    property string label
    readonly property bool labelRaised: activeFocus || length > 0 || preeditText.length > 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: label.length > 0 ? 24 : 12
    bottomPadding: 12
    font: QvoType.bodyLarge
    color: QvoTheme.primaryText
    placeholderTextColor: QvoTheme.mutedText
    selectionColor: QvoTheme.primaryContainer
    selectedTextColor: QvoTheme.primaryText
    verticalAlignment: TextInput.AlignVCenter

    QvoText {
        x: control.leftPadding
        y: control.labelRaised ? 8 : (control.height - height) / 2
        visible: control.label.length > 0
        text: control.label
        color: QvoTheme.mutedText
        font: control.labelRaised ? QvoType.bodySmall : QvoType.bodyLarge

        Behavior on y {
            NumberAnimation {
                duration: 150
            }
        }
    }

    background: Rectangle {
        implicitWidth: 240
        implicitHeight: 56
        radius: 12
        color: QvoTheme.highestSurface
        border.width: control.activeFocus ? 1.5 : 1
        border.color: control.activeFocus ? QvoTheme.primary : QvoTheme.inputBorder
    }
}
