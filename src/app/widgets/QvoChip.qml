import QtQuick
import QtQuick.Templates as T
import Qovara.Theme

// A checkable pill: highest surface at rest, accent-tinted when checked.
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    checkable: true
    horizontalPadding: 12
    verticalPadding: 6
    font.pixelSize: 12

    contentItem: Text {
        text: control.text
        font: control.font
        color: QvoTheme.primaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitHeight: 32
        radius: height / 2
        color: control.checked ? QvoTheme.chipSelected : QvoTheme.highestSurface
        border.width: 1
        border.color: QvoTheme.chipBorder
    }
}
