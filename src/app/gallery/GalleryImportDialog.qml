import QtQuick
import QtQuick.Controls
import Qovara.Theme
import Qovara.Widgets

// "Import layout JSON": a field of eight lines for pasted text. `imported` hands on the text
// when the user chooses "Import", and the dialog stays open with the text until its handler
// closes it, so a text that does not import can be mended; "Cancel" hands on nothing.
QvoDialog {
    id: dialog

    signal imported(string text)

    heading: qsTr("Import layout JSON")
    acceptText: qsTr("Import")

    onAboutToShow: field.clear()
    onOpened: field.forceActiveFocus()
    closesOnAccept: false
    onAcceptRequested: imported(field.text)

    ScrollView {
        anchors.fill: parent
        implicitHeight: metrics.lineSpacing * 8 + field.topPadding + field.bottomPadding

        TextArea {
            id: field
            objectName: "importField"
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            font: QvoType.code
            color: QvoTheme.primaryText
            placeholderText: qsTr("Paste exported layout JSON…")
            placeholderTextColor: QvoTheme.mutedText
            selectByMouse: true
            background: Rectangle {
                radius: 12
                color: QvoTheme.highestSurface
                border.width: field.activeFocus ? 1.5 : 1
                border.color: field.activeFocus ? QvoTheme.primary : QvoTheme.inputBorder
            }
        }
    }

    FontMetrics {
        id: metrics
        font: QvoType.code
    }
}
