import QtQuick
import Qovara.Controls
import Qovara.Editor
import Qovara.Theme
import Qovara.Widgets

// One element on the editor's canvas: the control as the play surface draws it (it takes no
// input here), its box, a padlock when locked, and the resize handle while it is selected and
// unlocked. A tap selects it, locked or not; a drag moves it; a drag on the handle resizes it.
Item {
    id: box

    required property LayoutEditorModel editor
    required property int index
    required property string elementId
    required property real xFraction
    required property real yFraction
    required property real widthFraction
    required property real heightFraction

    readonly property bool selected: editor.selectedId === elementId
    readonly property bool locked: editor.lockedIds.indexOf(elementId) >= 0
    required property Item area

    objectName: "element_" + elementId
    x: xFraction * area.width
    y: yFraction * area.height
    width: widthFraction * area.width
    height: heightFraction * area.height
    z: index

    ControlItem {
        anchors.fill: parent
        enabled: false
        model: box.editor.elements
        index: box.index
        theme: QvoTheme
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: box.selected ? 2 : 1
        border.color: box.selected ? QvoTheme.accent
                                   : box.locked ? QvoTheme.levelAttention : QvoTheme.outline
    }

    QvoIcon {
        visible: box.locked
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        name: "lock"
        size: 14
        color: QvoStyle.withAlpha("white", 0.54)
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: {
            box.area.forceActiveFocus();
            box.editor.select(box.elementId);
        }
    }

    DragHandler {
        target: null
        onActiveChanged: {
            if (active) {
                box.area.forceActiveFocus();
                box.editor.beginGesture(box.elementId, false);
            } else {
                box.editor.endGesture();
            }
        }
        onTranslationChanged: if (active)
            box.editor.updateGesture(translation.x / box.area.width,
                                     translation.y / box.area.height)
    }

    Rectangle {
        objectName: "resizeHandle"
        visible: box.selected && !box.locked
        width: 22
        height: 22
        radius: 11
        x: parent.width + 10 - width
        y: parent.height + 10 - height
        color: QvoTheme.accent

        QvoIcon {
            anchors.centerIn: parent
            name: "open_in_full"
            size: 14
            color: QvoTheme.dark ? "black" : "white"
        }

        DragHandler {
            target: null
            onActiveChanged: active ? box.editor.beginGesture(box.elementId, true)
                                    : box.editor.endGesture()
            onTranslationChanged: if (active)
                box.editor.updateGesture(translation.x / box.area.width,
                                         translation.y / box.area.height)
        }
    }
}
