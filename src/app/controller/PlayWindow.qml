import QtQuick
import QtQuick.Controls.Material
import Qovara.Controller
import Qovara.Theme

// A window holding only the play screen, for starting to play straight from the command line;
// leaving the screen ends the program.
ApplicationWindow {
    id: window

    required property QvoThemeController controller
    required property PlayScreenModel model

    width: model.landscape ? 1280 : 412
    height: model.landscape ? 800 : 915
    visible: true
    title: "Qovara"

    Material.theme: QvoTheme.dark ? Material.Dark : Material.Light
    Material.accent: QvoTheme.primary

    Binding {
        target: QvoTheme
        property: "controller"
        value: window.controller
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: PlayScreen {
            model: window.model
            onFinished: Qt.quit()
        }
    }
}
