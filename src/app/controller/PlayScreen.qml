import QtQuick
import QtQuick.Controls.Material
import Qovara.Controller
import Qovara.Theme
import Qovara.Controls
import Qovara.Widgets

// A layout played full screen: its controls over the layout's body, the link's state in a pill
// where the layout leaves room for it, with the reconnect banner beside it while the link is down. Escape, the back
// key and two taps on the pill's arrow leave (the link stays up), and then `finished` tells
// whoever opened the screen to close it; F11 switches full screen on and off.
Page {
    id: screen

    required property PlayScreenModel model
    property int visibilityBefore: Window.Windowed

    signal finished()

    focus: true
    background: PlayBackground {
        objectName: "playBackground"
        category: screen.model.category
        theme: QvoTheme
    }

    // Window-wide, so they work whichever control was touched last.
    Shortcut {
        sequence: "Escape"
        onActivated: screen.model.leave()
    }
    Shortcut {
        sequence: "F11"
        enabled: screen.Window.window !== null
        onActivated: screen.Window.window.visibility =
            screen.Window.window.visibility === Window.FullScreen
                ? screen.visibilityBefore : Window.FullScreen
    }
    Keys.onBackPressed: screen.model.leave()

    Component.onCompleted: {
        if (Window.window) {
            visibilityBefore = Window.window.visibility;
            Window.window.visibility = Window.FullScreen;
        }
        model.open();
        forceActiveFocus();
    }
    Component.onDestruction: {
        model.close();
        if (Window.window && Window.window.visibility === Window.FullScreen)
            Window.window.visibility = visibilityBefore;
    }

    Connections {
        target: screen.model

        function onLeft() {
            screen.finished();
        }
    }

    // A window held the other way from the layout (a desktop, or a phone that does not honour
    // the orientation lock) shows the layout as on this screen turned: letterboxed with that
    // aspect, never stretched.
    readonly property bool turned: width > 0 && height > 0 && screen.model.landscape !== (width >= height)

    LayoutCanvas {
        id: canvas
        objectName: "canvas"
        anchors.centerIn: parent
        width: !screen.turned ? screen.width
            : screen.width < screen.height ? screen.width : screen.height * screen.height / screen.width
        height: !screen.turned ? screen.height
            : screen.width < screen.height ? screen.width * screen.width / screen.height : screen.height
        elements: screen.model.elements
        sink: screen.model
        tiltAvailable: screen.model.tiltAvailable
    }

    Rectangle {
        objectName: "disconnectedOverlay"
        anchors.fill: parent
        visible: screen.model.overlayShown
        color: Qt.rgba(0, 0, 0, 0.54)

        // Takes every new touch and click, so no control can be started while the link is down.
        MultiPointTouchArea {
            anchors.fill: parent
            mouseEnabled: true
        }

        QvoText {
            anchors.centerIn: parent
            text: qsTr("Disconnected — input paused")
            color: screen.model.statusColor
            font: QvoType.titleSmall
        }
    }

    // The pill's size with its longest text, and as a dot, for placing it.
    TextMetrics {
        id: longestText
        font: QvoType.labelMedium
        text: qsTr("Tap again to leave")
    }

    // Where the layout leaves room for the pill at this size: never over a control or its touch
    // margin; shrunk to its arrow and dot where no stretch of edge is long enough; only shown,
    // letting touches through, where not even that fits.
    readonly property var chrome: screen.model.chromePlace(
        Qt.size(width, height), Qt.rect(canvas.x, canvas.y, canvas.width, canvas.height),
        Qt.size(pill.fullWidth(longestText.advanceWidth), pill.implicitHeight),
        Qt.size(pill.fullWidth(0) - 8, pill.implicitHeight))

    // Above the overlay, so the way back and Retry stay usable while the link is down.
    PlayStatusPill {
        id: pill
        objectName: "statusPill"
        x: screen.chrome.x
        y: screen.chrome.y
        compact: screen.chrome.dot
        armed: screen.model.leaveArmed
        enabled: screen.chrome.touchable
        text: screen.model.leaveArmed ? qsTr("Tap again to leave") : screen.model.statusText
        dotColor: screen.model.statusColor
        onLeave: screen.model.leaveFromPill()
    }

    // Below a pill at the top, above one at the bottom.
    SoftReconnectBanner {
        id: linkBanner
        objectName: "linkBanner"
        readonly property bool pillAtTop: pill.y + pill.height / 2 < screen.height / 2
        x: Math.min(pill.x, Math.max(12, screen.width - width - 12))
        y: pillAtTop ? pill.y + pill.height + 8 : pill.y - height - 8
        width: Math.min(screen.width - 24, 560)
        visible: linkBanner.shown
        link: screen.model.link
    }
}
