import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara.Theme

// A list row with a switch at the end: `text` as title, `subtitle` below.
T.SwitchDelegate {
    id: control

    property string subtitle

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    leftPadding: 4
    rightPadding: indicator.width + 16
    spacing: 2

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

    contentItem: ColumnLayout {
        spacing: control.spacing

        Text {
            Layout.fillWidth: true
            text: control.text
            color: QvoTheme.primaryText
            font.pixelSize: 16
            elide: Text.ElideRight
        }

        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: control.subtitle
            color: QvoTheme.mutedText
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
    }

    background: Rectangle {
        radius: 12
        color: QvoTheme.primaryText
        opacity: control.pressed ? 0.12 : control.hovered ? 0.06 : 0
    }
}
