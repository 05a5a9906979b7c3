import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A page's top bar: a back button when there is somewhere to go back to, the title, and the
// actions at the end, flat on the surface colour.
T.ToolBar {
    id: bar

    property string title
    property bool backVisible: false
    default property alias actions: actionRow.data

    signal back()

    implicitWidth: Math.max(implicitBackgroundWidth, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, contentHeight + topPadding + bottomPadding)
    leftPadding: backVisible ? 4 : 16
    rightPadding: 4

    contentItem: RowLayout {
        spacing: 8

        QvoIconButton {
            objectName: "backButton"
            visible: bar.backVisible
            iconName: "arrow_back"
            toolTip: qsTr("Back")
            onClicked: bar.back()
        }

        QvoText {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            text: bar.title
            font: QvoType.titleMedium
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
