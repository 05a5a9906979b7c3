import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// The app's raised card with its shadow; holds its content with `padding` (20 by default).
T.Pane {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 20

    background: Item {
        QvoShadow {
            x: -spread
            y: -spread + 8
            width: parent.width + 2 * spread
            height: parent.height + 2 * spread
            cornerRadius: 16
            blurRadius: 24
            color: Qt.rgba(0, 0, 0, 0.25)
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: QvoTheme.raisedSurface
            border.width: 1
            border.color: QvoTheme.cardBorder
        }
    }
}
