import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// One role on the home screen: its icon in a box tinted with the tile colour, the title over the
// subtitle and a chevron. The whole tile is one tap target, tinted when emphasized.
T.AbstractButton {
    id: tile

    property string iconName
    property string subtitle
    property color tint
    property bool emphasized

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
            color: QvoStyle.withAlpha(tile.tint, 0.16)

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
                font: QvoType.bodyMedium
                wrapMode: Text.Wrap
            }
        }

        QvoIcon {
            Layout.alignment: Qt.AlignVCenter
            name: "chevron_right"
            color: QvoTheme.mutedText
        }
    }

    background: Rectangle {
        radius: 14
        color: tile.emphasized ? QvoStyle.withAlpha(tile.tint, 0.12) : QvoTheme.highestSurface
        border.width: 1
        border.color: tile.emphasized ? QvoStyle.withAlpha(tile.tint, 0.35) : QvoTheme.cardBorder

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
