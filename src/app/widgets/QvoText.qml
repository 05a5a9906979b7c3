import QtQuick
import QtQml.Models
import Qovara.Theme

// Every text of the app. Plain text by default, so that names and reasons from a peer, a file,
// the clipboard or the user show exactly as typed and never fetch or restyle anything. With
// `elide` set, a cut text shows in full in a tooltip on hover or a long press.
Text {
    id: label

    textFormat: Text.PlainText
    color: QvoTheme.primaryText
    font: QvoType.bodyMedium

    // Made only for a text that is cut, as most texts never need one.
    Instantiator {
        active: label.truncated
        delegate: QvoToolTip {
            parent: label
            text: label.text
            visible: label.truncated && (hover.hovered || press.pressed)
            delay: hover.hovered ? 500 : 0
        }
    }

    HoverHandler {
        id: hover
        enabled: label.truncated
    }

    TapHandler {
        id: press
        enabled: label.truncated
        longPressThreshold: 0.4
    }
}
