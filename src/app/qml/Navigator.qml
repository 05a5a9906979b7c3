import QtQuick
import QtQuick.Controls
import Qovara
import Qovara.Controller
import Qovara.Editor
import Qovara.Gallery
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// The app's one stack of pages, and the only place that pushes, replaces or pops them. A page
// says what the user asked for with a signal and a route here makes the next page's model with
// `screens` and shows it; leaving a page pops it (`QvoPage`). The shared snack bar lives here, so
// a message outlives the page that gave it.
StackView {
    id: navigator

    required property QvoThemeController controller
    // Makes every page's model; a window that only plays (`PlayWindow`) has none.
    property ScreenFactory screens

    // A page asked to leave with no page under it: the play window ends the program.
    signal lastPageLeft()

    // The first screen, where the user picks a role.
    function openHome() {
        return navigator.push(homeComponent, withMessenger({
            settings: navigator.screens.settingsSheet(navigator.controller)
        }));
    }

    // The transport picker for a role of `TransportPickerModel`; the choice replaces it.
    function openPicker(role) {
        return navigator.push(pickerComponent, withMessenger({
            model: navigator.screens.transportPicker(role)
        }));
    }

    // The host screen replaces the picker, so Back from it leads home.
    function openHost(kind, availability) {
        return navigator.replace(hostComponent, withMessenger({
            model: navigator.screens.hostScreen(kind, availability)
        }));
    }

    // The connect screen replaces the picker, so Back from it leads home.
    function openConnect(kind) {
        return navigator.replace(connectComponent, withMessenger({
            model: navigator.screens.connectScreen(kind, navigator.controller)
        }));
    }

    // The program was opened with a pairing link: the controller's picker and the connect screen
    // open on top of home, so Back leads through them, and the link connects as if scanned as
    // soon as the connect screen shows, without a LAN scan.
    function openPairingLink(link) {
        openPicker(TransportPickerModel.Controller);
        const model = navigator.screens.connectScreen("lan", navigator.controller);
        model.openPairingLink(link);
        return navigator.push(connectComponent, withMessenger({ model: model }));
    }

    // The gallery over the client `connect` welcomed, for the host named `hostName`. Leaving it
    // ends the link.
    function openGallery(connect, hostName) {
        return navigator.push(galleryComponent, withMessenger({
            connect: connect,
            gallery: navigator.screens.layoutGallery(connect, hostName, navigator.controller)
        }));
    }

    // The play screen over `model`; it leaves when the player asks to.
    function play(model) {
        return navigator.push(playComponent, { model: model });
    }

    // The layout editor on a layout's JSON text; `preset` marks a built-in layout. Once it has
    // stored a layout, `gallery` reads the store again.
    function edit(gallery, layoutJson, preset) {
        return navigator.push(editorComponent, withMessenger({
            gallery: gallery,
            layoutJson: layoutJson,
            preset: preset,
            model: navigator.screens.layoutEditor(layoutJson, preset)
        }));
    }

    // Closes `page` when it is the one in view.
    function leave(page) {
        if (navigator.currentItem !== page)
            return;
        if (navigator.depth > 1)
            navigator.pop();
        else
            navigator.lastPageLeft();
    }

    // A page's initial `properties` with the shared snack bar.
    function withMessenger(properties) {
        return Object.assign({ messenger: snackBar }, properties);
    }

    QvoSnackBar {
        id: snackBar
        objectName: "snackBar"
    }

    Component {
        id: homeComponent

        HomeScreen {
            objectName: "homeScreen"
            onRoleChosen: role => navigator.openPicker(role)
        }
    }

    Component {
        id: pickerComponent

        TransportPickerScreen {
            id: picker

            onSelected: (kind, availability) => {
                if (picker.model.role === TransportPickerModel.Host)
                    navigator.openHost(kind, availability);
                else
                    navigator.openConnect(kind);
            }
        }
    }

    Component {
        id: hostComponent

        HostScreen {}
    }

    Component {
        id: connectComponent

        ConnectScreen {
            id: connectScreen

            onWelcomed: hostName => navigator.openGallery(connectScreen.model, hostName)
        }
    }

    Component {
        id: galleryComponent

        LayoutGalleryScreen {
            id: galleryScreen

            // The connect screen's model, told when the gallery is gone.
            required property ConnectScreenModel connect

            onPlayRequested: row => navigator.play(
                navigator.screens.playScreen(galleryScreen.gallery, row, navigator.controller))
            onEditRequested: (layoutJson, preset) => navigator.edit(galleryScreen.gallery,
                                                                  layoutJson, preset)
            StackView.onRemoved: galleryScreen.connect.galleryClosed()
        }
    }

    Component {
        id: playComponent

        PlayScreen {
            id: playScreen

            onFinished: () => navigator.leave(playScreen)
        }
    }

    Component {
        id: editorComponent

        LayoutEditorScreen {
            id: editor

            // The gallery that opened the editor; none for a layout edited on its own.
            required property LayoutGalleryModel gallery
            // What the editor was opened on: a layout as ControllerLayout::toJson writes it, and
            // whether it is a built-in preset (saved under a new id).
            required property string layoutJson
            required property bool preset

            onSaved: () => {
                if (editor.gallery)
                    editor.gallery.reload();
            }
            onFinished: () => navigator.leave(editor)
        }
    }
}
