import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A secondary action: an outline in the muted colour, the icon named by `iconName` (if any) and
// the text in the primary text colour.
T.Button {
    id: control

    property string iconName

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    horizontalPadding: 20
    verticalPadding: 14
    font: QvoType.labelLarge
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: QvoButtonLabel {
        control: control
        iconName: control.iconName
    }

    background: Rectangle {
        radius: 12
        color: control.pressed ? QvoStyle.withAlpha(QvoTheme.primaryText, 0.12)
                               : control.hovered ? QvoStyle.withAlpha(QvoTheme.primaryText, 0.08)
                                                 : "transparent"
        border.width: 1
        border.color: QvoTheme.outline

        QvoFocusRing {
            control: control
        }
    }
}
