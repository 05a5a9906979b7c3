import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A secondary action: an outline in the muted colour, text in the primary text colour.
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    horizontalPadding: 20
    verticalPadding: 14
    font.pixelSize: 14
    font.weight: Font.Medium

    contentItem: Text {
        text: control.text
        font: control.font
        color: QvoTheme.primaryText
        opacity: control.enabled ? 1 : 0.38
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 12
        color: control.pressed ? QvoStyle.withAlpha(QvoTheme.primaryText, 0.12)
                               : control.hovered ? QvoStyle.withAlpha(QvoTheme.primaryText, 0.08)
                                                 : "transparent"
        border.width: 1
        border.color: QvoTheme.outline
    }
}
