import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// One transport on the picker: its icon in a rounded box, the title over the subtitle and the
// status chip. An offered transport is drawn in the accent colour whether or not it looks
// available (the chip says which); one not offered yet is drawn muted on a neutral box.
T.AbstractButton {
    id: tile

    property string iconName
    property string subtitle
    property string chip
    property bool offered

    readonly property color tint: offered ? QvoTheme.accent : QvoTheme.mutedText

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 16
    focusPolicy: Qt.StrongFocus
    Accessible.description: subtitle
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 48
            implicitHeight: 48
            radius: 12
            color: tile.offered ? QvoStyle.withAlpha(QvoTheme.accent, 0.15) : QvoTheme.highestSurface

            QvoIcon {
                anchors.centerIn: parent
                name: tile.iconName
                size: 26
                color: tile.tint
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            QvoText {
                Layout.fillWidth: true
                text: tile.text
                font: QvoType.titleSmall
                elide: Text.ElideRight
            }

            QvoText {
                Layout.fillWidth: true
                text: tile.subtitle
                color: QvoTheme.mutedText
                font: QvoType.bodySmall
                wrapMode: Text.Wrap
            }
        }

        QvoStatusChip {
            objectName: "tileChip"
            Layout.alignment: Qt.AlignVCenter
            label: tile.chip
            color: tile.tint
        }
    }

    background: Rectangle {
        radius: 16
        color: QvoTheme.raisedSurface
        border.width: 1
        border.color: QvoTheme.cardBorder

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: QvoTheme.primaryText
            opacity: tile.pressed ? 0.10 : tile.hovered ? 0.05 : 0
        }

        QvoFocusRing {
            control: tile
            cornerRadius: parent.radius
        }
    }
}
