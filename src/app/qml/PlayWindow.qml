import QtQuick
import QtQuick.Window
import QtQuick.Controls.Material
import Qovara
import Qovara.Controller
import Qovara.Theme

// A window holding only the play screen, for starting to play straight from the command line;
// leaving the screen ends the program. Like a kiosk it covers the whole screen, whichever way
// the layout prefers to be held: a screen that turns is turned by the play screen, one that does
// not (a desktop's) is filled as it is.
ApplicationWindow {
    id: window

    required property QvoThemeController controller
    required property PlayScreenModel model

    x: Screen.virtualX
    y: Screen.virtualY
    width: Screen.width
    height: Screen.height
    visibility: Window.FullScreen
    title: "Qovara"

    Material.theme: QvoTheme.dark ? Material.Dark : Material.Light
    Material.accent: QvoTheme.primary

    Binding {
        target: QvoTheme
        property: "controller"
        value: window.controller
    }

    Navigator {
        id: navigator
        anchors.fill: parent
        controller: window.controller
        onLastPageLeft: Qt.quit()
        Component.onCompleted: navigator.play(window.model)
    }
}
