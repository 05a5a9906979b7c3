import QtQuick
import Qovara.Editor
import Qovara.Theme
import Qovara.Widgets

// The property panel: the layout's category and, for a selected element, its label, style,
// stacking and the settings of its kind, one row each; it scrolls when they do not fit. A focus
// scope, so the editor can tell when the keys belong to a field of the panel.
FocusScope {
    id: panel

    required property LayoutEditorModel editor

    Rectangle {
        anchors.fill: parent
        color: QvoTheme.surface
    }

    ListView {
        id: rows
        objectName: "propertyRows"
        anchors.fill: parent
        anchors.margins: 12
        clip: true
        spacing: 12
        boundsBehavior: Flickable.StopAtBounds
        model: panel.editor.properties

        delegate: PropertyRowDelegate {
            width: rows.width
            editor: panel.editor
        }
    }
}
