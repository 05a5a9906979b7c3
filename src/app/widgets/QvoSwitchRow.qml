import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A list row with a switch at the end: `text` as title, `subtitle` below.
T.SwitchDelegate {
    id: control

    property string subtitle

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    leftPadding: 4
    rightPadding: indicator.width + 16
    spacing: 2
    Keys.onReturnPressed: flip()
    Keys.onEnterPressed: flip()

    // Enter and Return flip it as Space does.
    function flip() {
        toggle();
        toggled();
        clicked();
    }

    indicator: Rectangle {
        x: control.width - width - 8
        y: (control.height - height) / 2
        implicitWidth: 52
        implicitHeight: 32
        radius: height / 2
        color: control.checked ? QvoTheme.primary : QvoTheme.highestSurface
        border.width: control.checked ? 0 : 2
        border.color: QvoTheme.mutedText

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            x: control.checked ? parent.width - width - 4 : 8
            width: control.checked ? 24 : 16
            height: width
            radius: width / 2
            color: control.checked ? QvoTheme.onPrimary : QvoTheme.mutedText

            Behavior on x {
                NumberAnimation {
                    duration: 120
                }
            }
        }
    }

    contentItem: QvoRowLabel {
        spacing: control.spacing
        text: control.text
        subtitle: control.subtitle
    }

    background: QvoRowHighlight {
        control: control
    }

    QvoFocusRing {
        control: control
    }
}
