import QtQuick
import QtQuick.Controls.Material
import Qovara.Controller
import Qovara.Theme
import Qovara.Controls
import Qovara.Widgets

// A layout played full screen: its controls over the layout's body, the link's state in a pill
// at the top left with the reconnect banner below it while the link is down. Escape, the back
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

    LayoutCanvas {
        objectName: "canvas"
        anchors.fill: parent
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

    // Above the overlay, so the way back and Retry stay usable while the link is down.
    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        PlayStatusPill {
            objectName: "statusPill"
            text: screen.model.leaveArmed ? qsTr("Tap again to leave") : screen.model.statusText
            dotColor: screen.model.statusColor
            onLeave: screen.model.leaveFromPill()
        }

        SoftReconnectBanner {
            id: linkBanner
            objectName: "linkBanner"
            width: Math.min(parent.width, 560)
            visible: linkBanner.shown
            link: screen.model.link
        }
    }
}
