import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// A card's actions as a modal sheet rising from the bottom edge. Choosing an entry closes the
// sheet first and then tells which one; Escape, Back or a tap outside close it with no choice.
// The arrows move between entries and Enter chooses.
Popup {
    id: sheet

    // The entries: roles `command` (a CardAction), `name`, `label` and `iconName`.
    property alias entries: list.model
    // The card the sheet was opened for.
    property int row: -1

    signal chosen(int action, int row)

    function openFor(cardRow) {
        sheet.row = cardRow;
        list.currentIndex = 0;
        open();
    }

    function choose(action) {
        const row = sheet.row;
        close();
        sheet.chosen(action, row);
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle {
        color: QvoTheme.scrim
    }
    width: parent ? Math.min(parent.width, 640) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    topPadding: 12
    bottomPadding: 12
    leftPadding: 0
    rightPadding: 0

    onOpened: list.forceActiveFocus()

    enter: Transition {
        NumberAnimation {
            property: "y"
            from: sheet.parent ? sheet.parent.height : 0
            duration: 180
            easing.type: Easing.OutCubic
        }
    }

    Shortcut {
        sequences: ["Back"]
        enabled: sheet.opened
        onActivated: sheet.close()
    }

    background: Rectangle {
        color: QvoTheme.surface
        radius: 28

        // Square bottom corners: the sheet sits on the window's bottom edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: ListView {
        id: list
        objectName: "cardMenuList"
        implicitHeight: contentHeight
        interactive: false
        keyNavigationEnabled: true
        Keys.onReturnPressed: sheet.choose(currentItem.command)
        Keys.onEnterPressed: sheet.choose(currentItem.command)

        delegate: T.ItemDelegate {
            id: entry

            required property int index
            required property int command
            required property string name
            required property string label
            required property string iconName

            objectName: "menu_" + name
            width: ListView.view.width
            implicitHeight: 52
            leftPadding: 24
            rightPadding: 24
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            highlighted: ListView.isCurrentItem && ListView.view.activeFocus
            onClicked: sheet.choose(command)

            contentItem: Row {
                spacing: 16

                QvoIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.iconName
                }

                QvoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.label
                    font: QvoType.bodyLarge
                }
            }

            background: Item {
                Rectangle {
                    anchors.fill: parent
                    color: QvoTheme.primaryText
                    opacity: entry.pressed ? 0.12 : entry.highlighted ? 0.10 : entry.hovered ? 0.06 : 0
                }

                // The keyboard's entry, marked in the accent.
                Rectangle {
                    visible: entry.highlighted
                    width: 4
                    height: parent.height
                    color: QvoTheme.accent
                }
            }
        }
    }
}
