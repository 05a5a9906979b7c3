import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara.Editor
import Qovara.Theme
import Qovara.Widgets

// The layout editor: the canvas with the layout as it will play, the palette that adds
// elements, and the property panel (a side column on wide windows, a sheet under the canvas on
// phones). Save stores the layout and emits `saved`, then `finished`; Back emits `finished`
// without storing, after asking when there are unsaved changes. Its messages go to the snack bar
// it is given.
QvoPage {
    id: screen

    required property LayoutEditorModel model

    signal saved()
    // The editor is done, its layout stored or let go: whoever opened it closes it.
    signal finished()

    function goBack() {
        if (!screen.canGoBack || screen.StackView.status !== StackView.Active)
            return;
        if (screen.model.hasUnsavedChanges())
            discardDialog.open();
        else
            screen.finished();
    }

    actions: EditorActions {
        id: editorActions
        editor: screen.model
        compact: !screen.wide
        // Where a title goes: all the bar holds beside the back button and the other actions.
        nameWidth: Math.max(72, screen.width - 76 - editorActions.buttonsWidth)
    }

    Connections {
        target: screen.model

        function onMessage(text) {
            screen.showMessage(text);
        }

        function onSaved() {
            screen.saved();
            screen.finished();
        }
    }

    EditorShortcuts {
        editor: screen.model
        enabled: screen.StackView.status === StackView.Active && !discardDialog.visible
        nudging: !panel.activeFocus
    }

    GridLayout {
        anchors.fill: parent
        columns: screen.wide ? 3 : 1
        rowSpacing: 0
        columnSpacing: 0

        EditorCanvas {
            id: canvas
            objectName: "editorCanvas"
            Layout.fillWidth: true
            Layout.fillHeight: true
            editor: screen.model
        }

        EditorPalette {
            Layout.fillWidth: !screen.wide
            Layout.fillHeight: screen.wide
            Layout.preferredWidth: screen.wide ? 72 : -1
            editor: screen.model
            vertical: screen.wide
        }

        PropertyPanel {
            id: panel
            Layout.fillWidth: !screen.wide
            Layout.fillHeight: screen.wide
            Layout.preferredWidth: screen.wide ? 240 : -1
            Layout.preferredHeight: screen.wide ? -1 : Math.round(screen.height * 0.36)
            editor: screen.model
        }
    }

    Dialog {
        id: discardDialog
        objectName: "discardDialog"
        anchors.centerIn: parent
        modal: true
        title: qsTr("Discard changes?")

        footer: DialogButtonBox {
            Button {
                objectName: "keepEditing"
                text: qsTr("Keep editing")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }

            Button {
                objectName: "discard"
                text: qsTr("Discard")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }

        onAccepted: screen.finished()
    }
}
