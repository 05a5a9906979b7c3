import QtQuick
import Qovara.Editor
import Qovara.Theme
import Qovara.Widgets

// The property panel: the layout's category and, for a selected element, its label, style,
// stacking and the settings of its kind, one row each; it scrolls when they do not fit.
Rectangle {
    id: panel

    required property LayoutEditorModel editor

    color: QvoTheme.surface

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
