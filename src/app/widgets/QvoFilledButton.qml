import QtQuick
import QtQuick.Templates as T
import Qovara.Theme

// The primary action: filled with the accent, text in the colour that reads on it.
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    horizontalPadding: 24
    verticalPadding: 10
    font.pixelSize: 14
    font.weight: Font.Medium

    contentItem: Text {
        text: control.text
        font: control.font
        color: QvoTheme.onPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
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
    }
}
