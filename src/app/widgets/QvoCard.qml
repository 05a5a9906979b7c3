import QtQuick
import QtQuick.Templates as T
import Qovara.Theme

// The app's card: raised surface, corner radius 16, a faint outline, no shadow.
T.Pane {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 16

    background: Rectangle {
        radius: 16
        color: QvoTheme.raisedSurface
        border.width: 1
        border.color: QvoTheme.cardBorder
    }
}
