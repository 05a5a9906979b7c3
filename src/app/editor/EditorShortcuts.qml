import QtQuick
import Qovara.Editor

// The editor's keys: undo (Ctrl+Z), redo (Ctrl+Shift+Z, Ctrl+Y), save (Ctrl+S), Delete, the
// arrows to nudge the selected element a grid step (with Shift a fine step) and Ctrl+D to
// duplicate it. A text field that is being typed in keeps the keys it edits with.
Item {
    id: keys

    required property LayoutEditorModel editor
    // Off while a slider or drop-down of the panel takes the arrows.
    property bool nudging: true

    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: keys.enabled
        onActivated: keys.editor.undo()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Z", "Ctrl+Y"]
        enabled: keys.enabled
        onActivated: keys.editor.redo()
    }
    Shortcut {
        sequences: [StandardKey.Save]
        enabled: keys.enabled
        onActivated: keys.editor.save()
    }
    Shortcut {
        sequences: [StandardKey.Delete]
        enabled: keys.enabled
        onActivated: keys.editor.deleteSelected()
    }
    Shortcut {
        sequence: "Ctrl+D"
        enabled: keys.enabled
        onActivated: keys.editor.duplicateSelected()
    }

    Repeater {
        model: [
            { key: "Left", dx: -1, dy: 0 },
            { key: "Right", dx: 1, dy: 0 },
            { key: "Up", dx: 0, dy: -1 },
            { key: "Down", dx: 0, dy: 1 }
        ]

        Item {
            required property var modelData

            Shortcut {
                sequence: modelData.key
                enabled: keys.enabled && keys.nudging
                onActivated: keys.editor.nudge(modelData.dx, modelData.dy, false)
            }
            Shortcut {
                sequence: "Shift+" + modelData.key
                enabled: keys.enabled && keys.nudging
                onActivated: keys.editor.nudge(modelData.dx, modelData.dy, true)
            }
        }
    }
}
