import QtQuick
import QtQuick.Controls.Material
import Qovara
import Qovara.Theme

// The app's one window. Its look follows the preferences controller through the QvoTheme
// singleton, which re-themes every screen on each change; its navigator starts at the home screen.
// The program places and shows it (where the user left it, or a size that fits the screen).
ApplicationWindow {
    id: app

    required property QvoThemeController controller
    required property ScreenFactory screens
    // A pairing link the program was opened with; empty when none.
    property string pairingLink

    width: 1024
    height: 760
    minimumWidth: 360
    minimumHeight: 560
    title: qsTr("Qovara")
    color: QvoTheme.pageBackground

    Material.theme: QvoTheme.dark ? Material.Dark : Material.Light
    Material.accent: QvoTheme.primary
    Material.primary: QvoTheme.primary
    Material.background: QvoTheme.pageBackground
    Material.foreground: QvoTheme.primaryText

    Binding {
        target: QvoTheme
        property: "controller"
        value: app.controller
    }

    Navigator {
        id: navigator
        objectName: "stack"
        anchors.fill: parent
        focus: true
        controller: app.controller
        screens: app.screens
    }

    Component.onCompleted: {
        navigator.openHome();
        if (app.pairingLink.length > 0)
            Qt.callLater(() => navigator.openPairingLink(app.pairingLink));
    }
}
