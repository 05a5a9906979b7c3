import QtQuick
import Qovara.Theme
import Qovara.Controls

// A layout's controls placed over the whole canvas, each on its box (fractions of the canvas),
// later rows above earlier ones. Nothing is clipped: a box past the edge is drawn past it.
Item {
    id: canvas

    required property LayoutElementsModel elements
    property ControlInputSink sink: null
    property bool tiltAvailable: true

    Repeater {
        model: canvas.elements

        delegate: ControlItem {
            required index
            required property string elementId
            required property real xFraction
            required property real yFraction
            required property real widthFraction
            required property real heightFraction

            objectName: "control_" + elementId
            model: canvas.elements
            x: xFraction * canvas.width
            y: yFraction * canvas.height
            width: widthFraction * canvas.width
            height: heightFraction * canvas.height
            z: index
            sink: canvas.sink
            theme: QvoTheme
            tiltAvailable: canvas.tiltAvailable
        }
    }
}
