import QtQuick
import QtQuick.Controls
import Qovara.Theme
import Qovara.Widgets

// A screen of the app: the page background, an app bar with `title` and `actions`, and the ways
// back. A page above another in its StackView shows a back button ("Back"), and Escape,
// Alt+Left, the platform's Back key and the mouse's back button leave it too. Leaving destroys
// the page, so whatever it runs stops with it.
Page {
    id: page

    property alias actions: appBar.actions
    // Where the page's short messages go; it outlives the page.
    property QvoSnackBar messenger
    readonly property bool canGoBack: StackView.view !== null && StackView.index > 0

    function goBack() {
        if (page.canGoBack && page.StackView.status === StackView.Active)
            page.StackView.view.pop();
    }

    function showMessage(text) {
        if (page.messenger)
            page.messenger.show(text);
    }

    focus: true

    background: Rectangle {
        color: QvoTheme.pageBackground
    }

    header: QvoAppBar {
        id: appBar
        title: page.title
        backVisible: page.canGoBack
        onBack: page.goBack()
    }

    Shortcut {
        sequences: ["Escape", "Alt+Left", "Back"]
        enabled: page.canGoBack && page.StackView.status === StackView.Active
        onActivated: page.goBack()
    }

    TapHandler {
        parent: page
        acceptedButtons: Qt.BackButton
        onTapped: page.goBack()
    }
}
