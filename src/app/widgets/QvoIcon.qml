import QtQuick
import Qovara.Theme
import Qovara.Widgets

// A Material Icons glyph by its ligature name ("tune", "chevron_right"), `size` pixels square.
Text {
    property string name
    property real size: 24

    width: size
    height: size
    text: name
    textFormat: Text.PlainText
    font.family: IconFont.family
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: QvoTheme.primaryText
    Accessible.ignored: true
}
