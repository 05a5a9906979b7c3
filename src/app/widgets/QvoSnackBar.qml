import QtQuick
import QtQuick.Templates as T
import Qovara.Theme

// A short message floating above the bottom of the window; `show` opens it for `timeout`
// milliseconds.
T.Popup {
    id: bar

    property alias text: message.text
    property int timeout: 4000

    function show(text) {
        bar.text = text;
        open();
        hideTimer.restart();
    }

    parent: T.Overlay.overlay
    width: Math.min(parent ? parent.width - 32 : 0, 560)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 16 : 0
    horizontalPadding: 16
    verticalPadding: 14
    closePolicy: T.Popup.CloseOnEscape

    contentItem: Text {
        id: message
        color: QvoTheme.primaryText
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: 12
        color: QvoTheme.highestSurface
    }

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 150
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: 150
        }
    }

    Timer {
        id: hideTimer
        interval: bar.timeout
        onTriggered: bar.close()
    }
}
