import QtQuick
import QtQuick.Controls
import Qovara.Gallery

// The scrolling grid of layout cards: 168 high, 12 apart, as many columns as keep each card
// within 280 wide, sharing the width equally. It holds the keyboard focus of the gallery: the
// arrows move the current card, which is ringed while keys are in use.
GridView {
    id: grid

    // The gallery whose cards the grid shows; it also says how many columns a width holds.
    required property LayoutGalleryModel gallery

    readonly property real margin: 16
    readonly property real spacing: 12
    readonly property real available: Math.max(0, width - 2 * margin)
    readonly property int columns: gallery.columnsFor(available)
    // The current card is ringed once keys have moved through the grid, not after a tap.
    property bool keyboardUsed: false

    signal playRequested(int row)
    signal editRequested(int row)
    signal menuRequested(int row)
    signal removeRequested(int row)
    signal copyRequested(int row)
    signal pasteRequested()

    model: gallery.cards
    clip: true
    leftMargin: margin
    topMargin: margin
    // Room under the last row for the floating "New layout" button.
    bottomMargin: 88
    // Each cell holds a card and the spacing after it; whole pixels, so the columns always fit.
    cellWidth: Math.floor((available + spacing) / columns)
    cellHeight: 168 + spacing
    keyNavigationEnabled: true
    boundsBehavior: Flickable.StopAtBounds
    currentIndex: 0

    ScrollBar.vertical: ScrollBar {}

    Keys.onReturnPressed: playRequested(currentIndex)
    Keys.onEnterPressed: playRequested(currentIndex)
    Keys.onDeletePressed: removeRequested(currentIndex)
    Keys.onPressed: event => {
        keyboardUsed = true;
        if (event.key === Qt.Key_Menu
                || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            menuRequested(currentIndex);
        } else if (event.matches(StandardKey.Copy)) {
            copyRequested(currentIndex);
        } else if (event.matches(StandardKey.Paste)) {
            pasteRequested();
        } else {
            return;
        }
        event.accepted = true;
    }

    delegate: LayoutCard {
        width: grid.cellWidth - grid.spacing
        height: 168
        highlighted: GridView.isCurrentItem && grid.activeFocus && grid.keyboardUsed
        onPressed: grid.keyboardUsed = false
        onPlayRequested: grid.playRequested(index)
        onEditRequested: grid.editRequested(index)
        onMenuRequested: grid.menuRequested(index)
    }
}
