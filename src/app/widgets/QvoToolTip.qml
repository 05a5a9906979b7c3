import QtQuick
import QtQuick.Templates as T
import Qovara.Theme

// The app's tooltip. A tooltip often repeats a name from a peer, a file or the user, so it draws
// its text as plain text: the style's own tooltip would take markup as rich text, restyle the
// name and fetch any picture it names.
T.ToolTip {
    id: tip

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4
    // At most the window's width, so a long name wraps instead of running off the screen.
    implicitWidth: Math.min(Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                     implicitContentWidth + leftPadding + rightPadding),
                            T.Overlay.overlay ? T.Overlay.overlay.width - 2 * margins : 480)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    margins: 8
    horizontalPadding: 8
    verticalPadding: 6
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
                 | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        objectName: "toolTipText"
        text: tip.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: QvoTheme.primaryText
        font: QvoType.bodySmall
    }

    background: Rectangle {
        radius: 4
        color: QvoTheme.highestSurface
        border.width: 1
        border.color: QvoTheme.cardBorder
    }
}
