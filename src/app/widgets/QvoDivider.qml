import QtQuick
import Qovara.Theme

// A horizontal rule between groups.
Rectangle {
    implicitHeight: 1
    color: QvoTheme.divider
}
