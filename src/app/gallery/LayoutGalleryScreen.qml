import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Qovara.Controller
import Qovara.Gallery
import Qovara.Theme
import Qovara.Widgets

// The controller's home while connected: every layout as a card, presets first. A card plays,
// edits, or opens its menu; the app bar imports from pasted text or a file; "New layout" opens
// the editor on an empty layout. On the grid the arrows move, Enter plays, Delete asks to
// delete, Ctrl+C and Ctrl+V export and import, and the menu key or Shift+F10 opens the menu.
// Playing a card is asked for with `playRequested` and editing with `editRequested` (a layout's
// JSON text and whether it is a preset). Back ends the link and returns to the connect screen.
QvoPage {
    id: screen

    required property LayoutGalleryModel gallery

    signal playRequested(int row)
    signal editRequested(string layoutJson, bool preset)

    function play(row) {
        playRequested(row);
    }

    function edit(row) {
        editRequested(gallery.layoutJson(row), gallery.isPreset(row));
    }

    function openMenu(row) {
        gallery.showMenu(row);
        cardMenu.openFor(row);
    }

    function askRemove(row) {
        const question = gallery.removeQuestion(row);
        if (question.length === 0)
            return;
        removeDialog.row = row;
        removeDialog.heading = question;
        removeDialog.open();
    }

    // When the last sheet or dialog has gone; one that closes while another opens leaves the keys
    // with the new one.
    function returnFocus() {
        if (!cardMenu.visible && !importDialog.visible && !removeDialog.visible)
            grid.forceActiveFocus();
    }

    function runAction(action, row) {
        switch (action) {
        case CardAction.Play: play(row); break;
        case CardAction.DuplicateAndEdit: {
            const copy = gallery.duplicate(row);
            if (copy >= 0)
                edit(copy);
            break;
        }
        case CardAction.Edit: edit(row); break;
        case CardAction.Duplicate: gallery.duplicate(row); break;
        case CardAction.ExportJson: gallery.exportToClipboard(row); break;
        case CardAction.ExportFile: exportFileDialog.row = row; exportFileDialog.open(); break;
        case CardAction.Remove: askRemove(row); break;
        }
    }

    title: gallery.title
    actions: [
        QvoIconButton {
            objectName: "importButton"
            iconName: "download"
            toolTip: qsTr("Import layout")
            onClicked: importDialog.open()
        },
        QvoIconButton {
            objectName: "importFileButton"
            iconName: "file_open"
            toolTip: qsTr("Import from file…")
            onClicked: importFileDialog.open()
        }
    ]

    Component.onDestruction: gallery.leave()
    // Back from playing or editing, the keys move through the cards again.
    StackView.onActivated: grid.forceActiveFocus()

    Connections {
        target: screen.gallery

        function onMessage(text) {
            screen.showMessage(text);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SoftReconnectBanner {
            objectName: "linkBanner"
            Layout.fillWidth: true
            link: screen.gallery.link
        }

        // The card the connect screen shows its errors in.
        ConnectErrorCard {
            objectName: "storeError"
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.bottomMargin: 0
            visible: text.length > 0
            text: screen.gallery.storeError
        }

        LayoutGrid {
            id: grid
            objectName: "grid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
            gallery: screen.gallery
            onPlayRequested: row => screen.play(row)
            onEditRequested: row => screen.edit(row)
            onMenuRequested: row => screen.openMenu(row)
            onRemoveRequested: row => screen.askRemove(row)
            onCopyRequested: row => screen.gallery.exportToClipboard(row)
            onPasteRequested: screen.gallery.importFromClipboard()
        }
    }

    QvoButton {
        objectName: "newLayoutButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        // A snack bar lifts the button above itself, so its taps are never swallowed.
        anchors.bottomMargin: 16 + (screen.messenger && screen.messenger.visible
                                    ? screen.messenger.height + 16 : 0)
        iconName: "add"
        text: qsTr("New layout")
        onClicked: screen.editRequested(screen.gallery.newLayoutJson(), false)
    }

    GalleryCardMenu {
        id: cardMenu
        objectName: "cardMenu"
        entries: screen.gallery.menu
        onChosen: (action, row) => screen.runAction(action, row)
        onClosed: screen.returnFocus()
    }

    GalleryImportDialog {
        id: importDialog
        objectName: "importDialog"
        onImported: text => {
            if (screen.gallery.importText(text))
                importDialog.close();
        }
        onClosed: screen.returnFocus()
    }

    QvoDialog {
        id: removeDialog
        objectName: "removeDialog"

        property int row: -1

        acceptText: qsTr("Delete")
        onAccepted: screen.gallery.remove(row)
        onClosed: screen.returnFocus()
    }

    FileDialog {
        id: importFileDialog
        title: qsTr("Import from file…")
        nameFilters: [qsTr("Layout JSON (*.json)")]
        onAccepted: screen.gallery.importFromFile(selectedFile)
    }

    FileDialog {
        id: exportFileDialog

        property int row: -1

        title: qsTr("Export to file…")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "json"
        nameFilters: [qsTr("Layout JSON (*.json)")]
        onAccepted: screen.gallery.exportToFile(row, selectedFile)
    }
}
