import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A checkable pill: highest surface at rest, accent-tinted when checked.
T.Button {
    id: control

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    checkable: true
    horizontalPadding: 12
    verticalPadding: 6
    font: QvoType.labelMedium
    Keys.onReturnPressed: flip()
    Keys.onEnterPressed: flip()

    // Enter and Return flip it as Space does.
    function flip() {
        toggle();
        toggled();
        clicked();
    }

    contentItem: QvoText {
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

        QvoFocusRing {
            control: control
            cornerRadius: height / 2
        }
    }
}
