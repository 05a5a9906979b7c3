import QtQuick
import Qovara.Theme
import Qovara.Widgets

// A pill-shaped status label: `color` when given, else green when `ok` and red when not.
Item {
    id: chip

    property string label
    property bool ok: true
    property color color
    readonly property color chipColor: QvoStyle.statusChipColor(ok, color)

    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 10

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: QvoStyle.withAlpha(chip.chipColor, 0.12)
        border.width: 1
        border.color: QvoStyle.withAlpha(chip.chipColor, 0.45)
    }

    QvoText {
        id: text
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 20)
        text: chip.label
        color: chip.chipColor
        font: QvoType.labelMedium
        elide: Text.ElideRight
    }
}
