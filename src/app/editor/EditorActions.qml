import QtQuick
import QtQuick.Controls.Material
import Qovara.Editor
import Qovara.Theme
import Qovara.Widgets

// The editor's app bar: the layout's name, then undo, redo, the snap toggle, the export and
// import menu, delete (while an element is selected) and save. `compact` moves the snap toggle
// into the menu, for phones.
Row {
    id: actions

    required property LayoutEditorModel editor
    property bool compact: false
    property real nameWidth: 180
    // The width of the shown actions beside the name.
    readonly property real buttonsWidth: {
        let width = 0;
        for (let i = 0; i < actions.children.length; ++i) {
            const child = actions.children[i];
            if (child !== nameField && child.visible)
                width += child.width;
        }
        return width;
    }

    spacing: 0

    QvoTextField {
        id: nameField
        objectName: "nameField"
        anchors.verticalCenter: parent.verticalCenter
        width: actions.nameWidth
        topPadding: 8
        bottomPadding: 8
        font: QvoType.titleMedium
        Accessible.name: qsTr("Layout name")
        background: null
        // Shows the name from its start unless it is being typed in.
        autoScroll: activeFocus
        onTextEdited: actions.editor.name = text

        // Undo, redo and import bring other names back; typing stays as typed.
        Binding on text {
            value: actions.editor.name
            when: !nameField.activeFocus
            restoreMode: Binding.RestoreNone
        }
    }

    QvoIconButton {
        objectName: "undoButton"
        iconName: "undo"
        toolTip: qsTr("Undo")
        enabled: actions.editor.canUndo
        onClicked: actions.editor.undo()
    }

    QvoIconButton {
        objectName: "redoButton"
        iconName: "redo"
        toolTip: qsTr("Redo")
        enabled: actions.editor.canRedo
        onClicked: actions.editor.redo()
    }

    QvoIconButton {
        objectName: "snapButton"
        visible: !actions.compact
        iconName: actions.editor.snapEnabled ? "grid_on" : "grid_off"
        toolTip: actions.editor.snapEnabled ? qsTr("Snap on") : qsTr("Snap off")
        onClicked: actions.editor.toggleSnap()
    }

    QvoIconButton {
        id: menuButton
        objectName: "menuButton"
        iconName: "more_vert"
        toolTip: qsTr("More")
        onClicked: menu.open()

        Menu {
            id: menu
            y: menuButton.height

            MenuItem {
                visible: actions.compact
                height: visible ? implicitHeight : 0
                text: actions.editor.snapEnabled ? qsTr("Snap on") : qsTr("Snap off")
                onTriggered: actions.editor.toggleSnap()
            }

            MenuItem {
                objectName: "exportItem"
                text: qsTr("Export JSON")
                onTriggered: actions.editor.exportJson()
            }

            MenuItem {
                objectName: "importItem"
                text: qsTr("Import from clipboard")
                onTriggered: actions.editor.importFromClipboard()
            }
        }
    }

    QvoIconButton {
        objectName: "deleteButton"
        visible: actions.editor.hasSelection
        iconName: "delete_outline"
        Accessible.name: qsTr("Delete")
        onClicked: actions.editor.deleteSelected()
    }

    QvoIconButton {
        objectName: "saveButton"
        iconName: "save"
        Accessible.name: qsTr("Save")
        onClicked: actions.editor.save()
    }
}
