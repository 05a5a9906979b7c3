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

    Text {
        id: text
        anchors.centerIn: parent
        text: chip.label
        color: chip.chipColor
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
}
