import QtQuick
import QtQuick.Controls.Material
import Qovara.Theme
import Qovara.Widgets

// The link's state over the play surface, with the way back. Compact, it shows only the arrow
// and the dot, and its words only while a tap has armed the way back.
Rectangle {
    id: pill

    property string text
    property color dotColor
    property bool compact: false
    property bool armed: false
    signal leave()

    // The pill's width with words `textWidth` wide.
    function fullWidth(textWidth: real): real {
        return 4 + 36 + 8 + 8 + 8 + textWidth + 12;
    }

    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(row.implicitHeight, 36) + 8
    radius: 24
    color: QvoTheme.raisedSurface

    QvoShadow {
        z: -1
        x: -spread
        y: -spread + 2
        width: pill.width + 2 * spread
        height: pill.height + 2 * spread
        cornerRadius: pill.radius
        blurRadius: 8
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        QvoIconButton {
            objectName: "leaveButton"
            implicitWidth: 36
            implicitHeight: 36
            iconName: "arrow_back"
            toolTip: qsTr("Leave")
            focusPolicy: Qt.StrongFocus
            onClicked: pill.leave()
        }

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: pill.dotColor
        }

        QvoText {
            objectName: "statusText"
            visible: !pill.compact || pill.armed
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            font: QvoType.labelMedium
        }
    }
}
