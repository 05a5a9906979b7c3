import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// The primary action: filled with the accent, the icon named by `iconName` (if any) and the text
// in the colour that reads on it.
T.Button {
    id: control

    property string iconName

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    horizontalPadding: 24
    verticalPadding: 10
    font: QvoType.labelLarge
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: QvoButtonLabel {
        control: control
        iconName: control.iconName
        color: QvoTheme.onPrimary
    }

    background: Rectangle {
        implicitHeight: 40
        radius: 12
        color: QvoTheme.primary
        opacity: control.enabled ? 1 : 0.38

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: QvoTheme.onPrimary
            opacity: control.pressed ? 0.12 : control.hovered ? 0.08 : 0
        }

        QvoFocusRing {
            control: control
        }
    }
}
