import QtQuick
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A short message floating above the content at the bottom of the window; `show` opens it for
// `timeout` milliseconds. It takes no focus and no input, so keys and taps go on to the page.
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
    z: 1000
    width: Math.min(parent ? parent.width - 32 : 0, 560)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 16 : 0
    horizontalPadding: 16
    verticalPadding: 14
    focus: false
    modal: false
    closePolicy: T.Popup.NoAutoClose

    contentItem: QvoText {
        id: message
        objectName: "snackBarText"
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        implicitHeight: 48
        radius: 12
        color: QvoTheme.highestSurface
        border.width: 1
        border.color: QvoTheme.cardBorder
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
