import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara.Theme
import Qovara.Widgets

// One layout of the gallery: its category's icon and colour, the category, the name and a play
// mark. A tap plays; a long press or a right click edits; the "more" button opens the menu.
T.ItemDelegate {
    id: card

    required property int index
    required property string name
    required property string category
    required property bool preset

    readonly property color tint: QvoStyle.categoryAccentColor(category, QvoTheme.accent)

    signal playRequested()
    signal editRequested()
    signal menuRequested()

    // The grid keeps keyboard focus and moves its current card; cards never take focus.
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    padding: 16
    Accessible.name: name

    onClicked: playRequested()
    onPressAndHold: editRequested()

    // Takes the right button only, so the card itself never sees it as a tap.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: card.editRequested()
    }

    // Fits two lines of name within the card's 168.
    contentItem: ColumnLayout {
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                objectName: "categoryBadge"
                implicitWidth: 36
                implicitHeight: 36
                radius: 10
                color: QvoStyle.withAlpha(card.tint, 0.15)

                QvoIcon {
                    anchors.centerIn: parent
                    name: QvoStyle.categoryIcon(card.category)
                    size: 20
                    color: card.tint
                }
            }

            Item {
                Layout.fillWidth: true
            }

            // Drawn in 36 × 36; a finger gets 44 × 44, so a near miss opens the menu rather
            // than starting the game.
            Item {
                implicitWidth: 36
                implicitHeight: 36

                QvoIconButton {
                    objectName: "moreButton"
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    focusPolicy: Qt.NoFocus
                    iconName: "more_vert"
                    toolTip: qsTr("More")
                    onClicked: card.menuRequested()
                }
            }
        }

        QvoText {
            objectName: "cardCategory"
            Layout.fillWidth: true
            text: card.category
            color: card.tint
            font: QvoType.labelMedium
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        QvoText {
            objectName: "cardName"
            Layout.fillWidth: true
            text: card.name
            font: QvoType.titleSmall
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }

        Item {
            Layout.fillHeight: true
        }

        QvoIcon {
            Layout.alignment: Qt.AlignRight
            name: "play_circle"
            size: 28
            color: QvoTheme.accent
        }
    }

    background: Rectangle {
        radius: 16
        color: QvoTheme.raisedSurface
        border.width: 1
        border.color: QvoTheme.cardBorder

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: QvoTheme.primaryText
            opacity: card.pressed ? 0.08 : card.hovered ? 0.04 : 0
        }

        QvoFocusRing {
            control: card
            cornerRadius: 16
            visible: card.highlighted
        }
    }
}
