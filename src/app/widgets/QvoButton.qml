import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// An action with the icon named by `iconName` (if any) before its text. Filled with the accent,
// with the text in the colour that reads on it, it is the primary action; `outlined`, an outline
// in the muted colour around the text in the primary text colour, a secondary one.
T.Button {
    id: control

    property string iconName
    property bool outlined

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    horizontalPadding: outlined ? 20 : 24
    verticalPadding: outlined ? 14 : 10
    font: QvoType.labelLarge
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: QvoButtonLabel {
        control: control
        iconName: control.iconName
        color: control.outlined ? QvoTheme.primaryText : QvoTheme.onPrimary
    }

    background: Rectangle {
        implicitHeight: control.outlined ? 0 : 40
        radius: 12
        color: !control.outlined ? QvoTheme.primary
                                 : control.pressed ? QvoStyle.withAlpha(QvoTheme.primaryText, 0.12)
                                 : control.hovered ? QvoStyle.withAlpha(QvoTheme.primaryText, 0.08)
                                                   : "transparent"
        opacity: control.enabled || control.outlined ? 1 : 0.38
        border.width: control.outlined ? 1 : 0
        border.color: QvoTheme.outline

        // A filled button's pressed and hovered shade.
        Rectangle {
            anchors.fill: parent
            visible: !control.outlined
            radius: parent.radius
            color: QvoTheme.onPrimary
            opacity: control.pressed ? 0.12 : control.hovered ? 0.08 : 0
        }

        QvoFocusRing {
            control: control
        }
    }
}
