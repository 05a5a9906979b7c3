import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara.Theme

// A page's top bar: the title at the start, actions at the end, flat on the surface colour.
T.ToolBar {
    id: bar

    property string title
    default property alias actions: actionRow.data

    implicitWidth: Math.max(implicitBackgroundWidth, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, contentHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 4

    contentItem: RowLayout {
        spacing: 8

        Text {
            Layout.fillWidth: true
            text: bar.title
            color: QvoTheme.primaryText
            font.pixelSize: 18
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        Row {
            id: actionRow
        }
    }

    background: Rectangle {
        implicitHeight: 56
        color: QvoTheme.surface
    }
}
