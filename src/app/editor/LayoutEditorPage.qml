import QtQuick
import Qovara.Editor

// The layout editor as another screen opens it: a layout's JSON text and whether it is a
// built-in preset (saved under a new id). `saved` tells that the layout was stored; the page
// then closes itself. Back closes it without `saved`.
LayoutEditorScreen {
    // A layout as ControllerLayout::toJson writes it.
    required property string layoutJson
    required property bool preset
    // The app's ScreenFactory, which makes the editor's model.
    required property QtObject factory

    model: factory.layoutEditor(layoutJson, preset)
}
