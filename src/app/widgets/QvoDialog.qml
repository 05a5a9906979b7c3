import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qovara.Theme
import Qovara.Widgets

// A modal dialog: a heading (plain text, as it may hold a name from a file or a link), the
// content given as children, and "Cancel" and the action `acceptText` at the bottom. Escape,
// Back and "Cancel" reject it; the action accepts it.
Dialog {
    id: dialog

    property string heading
    property string acceptText
    // False: the action only asks (acceptRequested) and whoever handles it closes the dialog
    // once the action has worked.
    property bool closesOnAccept: true

    signal acceptRequested()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 560) : 0
    modal: true
    focus: true
    padding: 24
    topPadding: 8
    bottomPadding: 16
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle {
        color: QvoTheme.scrim
    }

    Shortcut {
        sequences: ["Back"]
        enabled: dialog.opened
        onActivated: dialog.reject()
    }

    background: Rectangle {
        radius: 28
        color: QvoTheme.raisedSurface
        border.width: 1
        border.color: QvoTheme.cardBorder
    }

    header: QvoText {
        objectName: "dialogHeading"
        text: dialog.heading
        font: QvoType.titleLarge
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 8
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }

        QvoButton {
            objectName: "cancelButton"
            outlined: true
            Layout.bottomMargin: 24
            text: qsTr("Cancel")
            onClicked: dialog.reject()
        }

        QvoButton {
            objectName: "acceptButton"
            Layout.bottomMargin: 24
            Layout.rightMargin: 24
            text: dialog.acceptText
            onClicked: dialog.closesOnAccept ? dialog.accept() : dialog.acceptRequested()
        }
    }
}
