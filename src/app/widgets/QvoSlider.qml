import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A horizontal slider: the accent up to the value, the muted track beyond, an accent thumb.
T.Slider {
    id: control

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)
    padding: 10

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 200
        implicitHeight: 4
        width: control.availableWidth
        height: 4
        radius: 2
        color: QvoTheme.sliderInactiveTrack

        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: QvoTheme.primary
        }
    }

    handle: Item {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 20
        implicitHeight: 20

        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 40
            radius: 20
            color: QvoTheme.primary
            opacity: control.pressed ? 0.16 : control.hovered ? 0.08 : 0
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: QvoTheme.primary
        }

        QvoFocusRing {
            control: control
            cornerRadius: 10
        }
    }
}
