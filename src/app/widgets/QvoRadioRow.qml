import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara.Theme

// A list row with a radio button: `text` as title, `subtitle` below. Rows with one parent are
// exclusive.
T.RadioDelegate {
    id: control

    property string subtitle

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    leftPadding: indicator.width + 20
    spacing: 2

    indicator: RadioIndicator {
        x: 4
        y: (control.height - height) / 2
        control: control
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
