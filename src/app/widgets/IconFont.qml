pragma Singleton
import QtQuick

// The Material Icons font, loaded once from the module's resources.
QtObject {
    readonly property FontLoader loader: FontLoader {
        source: "MaterialIcons-Regular.ttf"
    }
    readonly property string family: loader.name
}
