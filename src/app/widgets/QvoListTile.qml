import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// One choice in a list of large tiles: its icon in a rounded box, the title over the subtitle,
// and at the end the status chip `chip` or, without one, a chevron. The whole tile is one tap
// target; an emphasized tile is tinted with `tint`.
T.AbstractButton {
    id: tile

    property string iconName
    property string subtitle
    property font subtitleFont: QvoType.bodyMedium
    // The icon's and the chip's colour.
    property color tint: QvoTheme.accent
    property color iconBoxColor: QvoStyle.withAlpha(tint, 0.16)
    property string chip
    property bool emphasized
    // The tile's colour when not emphasized.
    property color surfaceColor: QvoTheme.highestSurface
    property real cornerRadius: 14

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
            color: tile.iconBoxColor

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
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.text
                font: QvoType.titleSmall
                elide: Text.ElideRight
            }

            QvoText {
                Layout.fillWidth: true
                text: tile.subtitle
                color: QvoTheme.mutedText
                font: tile.subtitleFont
                wrapMode: Text.Wrap
            }
        }

        QvoStatusChip {
            objectName: "tileChip"
            Layout.alignment: Qt.AlignVCenter
            visible: tile.chip.length > 0
            label: tile.chip
            color: tile.tint
        }

        QvoIcon {
            Layout.alignment: Qt.AlignVCenter
            visible: tile.chip.length === 0
            name: "chevron_right"
            color: QvoTheme.mutedText
        }
    }

    background: Rectangle {
        radius: tile.cornerRadius
        color: tile.emphasized ? QvoStyle.withAlpha(tile.tint, 0.12) : tile.surfaceColor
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
