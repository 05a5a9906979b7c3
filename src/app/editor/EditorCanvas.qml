import QtQuick
import Qovara.Controls
import Qovara.Editor
import Qovara.Theme
import Qovara.Widgets

// The editor's canvas: the play background, the grid while snapping is on, and every element of
// the working copy on its box (fractions of the canvas), later rows above earlier ones, as the
// play surface places them. A tap outside every element clears the selection. With the keyboard
// focus on the canvas, Tab and Shift+Tab walk the selection through the elements in stacking
// order; past the last (or the first) the focus moves on to the next control.
Item {
    id: canvas

    required property LayoutEditorModel editor
    // A grid line every 0.02 of the width, both ways; none once the lines would crowd.
    readonly property real gridSpacing: 0.02 * width
    readonly property bool gridShown: editor.snapEnabled && gridSpacing >= 4

    activeFocusOnTab: true

    Keys.onTabPressed: event => event.accepted = canvas.editor.selectNext(true)
    Keys.onBacktabPressed: event => event.accepted = canvas.editor.selectNext(false)

    // The play surface's near-black ground, without a layout's shell.
    PlayBackground {
        anchors.fill: parent
        theme: QvoTheme
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: {
            // Out of any text field, so the keys go to the canvas again.
            canvas.forceActiveFocus();
            canvas.editor.select("");
        }
    }

    Repeater {
        model: canvas.gridShown ? Math.ceil(canvas.width / canvas.gridSpacing) : 0

        Rectangle {
            required property int index
            x: index * canvas.gridSpacing
            width: 1
            height: canvas.height
            color: QvoStyle.withAlpha("white", 0.04)
        }
    }

    Repeater {
        model: canvas.gridShown ? Math.ceil(canvas.height / canvas.gridSpacing) : 0

        Rectangle {
            required property int index
            y: index * canvas.gridSpacing
            width: canvas.width
            height: 1
            color: QvoStyle.withAlpha("white", 0.04)
        }
    }

    Item {
        id: elementLayer
        objectName: "editorElements"
        anchors.fill: parent

        Repeater {
            model: canvas.editor.elements

            EditorElement {
                editor: canvas.editor
                area: elementLayer
            }
        }
    }

    // The skin the controls are drawn with, as the play screen will show them.
    QvoText {
        objectName: "skinChip"
        x: 12
        y: canvas.height - height - 12
        text: qsTr("Skin: %1").arg(QvoTheme.playSkinLabel)
        font: QvoType.labelSmall
        color: QvoTheme.mutedText
    }

    // Where the keyboard is before Tab picks an element; a selected element shows its own box.
    Rectangle {
        objectName: "canvasFocus"
        anchors.fill: parent
        color: "transparent"
        border.width: 2
        border.color: QvoTheme.accent
        visible: canvas.activeFocus && canvas.editor.selectedId === ""
    }
}
