import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara.Editor
import Qovara.Theme
import Qovara.Widgets

// One row of the property panel, drawn by its kind (see ElementPropertiesModel); every change
// goes to the editor, which writes it and hands back fresh rows.
Loader {
    id: row

    required property LayoutEditorModel editor
    required property string key
    required property string label
    required property int kind
    required property var options
    required property var optionLabels
    required property int current
    required property var value
    required property string caption
    required property real minimum
    required property real maximum

    objectName: "property_" + key
    sourceComponent: {
        switch (kind) {
        case PropertyRowKind.Section: return section;
        case PropertyRowKind.Choice: return choice;
        case PropertyRowKind.Text: return textField;
        case PropertyRowKind.Switch: return toggle;
        case PropertyRowKind.Slider: return slider;
        case PropertyRowKind.Swatches: return swatches;
        case PropertyRowKind.Stacking: return stacking;
        }
        return null;
    }

    Component {
        id: section

        ColumnLayout {
            spacing: 8

            QvoDivider {
                Layout.fillWidth: true
            }

            QvoText {
                text: row.label
                font: QvoType.labelMedium
                color: QvoTheme.mutedText
            }
        }
    }

    Component {
        id: choice

        ColumnLayout {
            spacing: 2

            QvoText {
                visible: row.label.length > 0
                text: row.label
                font: QvoType.labelMedium
                color: QvoTheme.mutedText
            }

            ComboBox {
                id: combo
                objectName: "choice"
                Layout.fillWidth: true
                model: row.optionLabels
                font: QvoType.bodyMedium
                Material.background: QvoTheme.highestSurface
                Material.foreground: QvoTheme.primaryText
                onActivated: index => row.editor.setProperty(row.key, row.options[index])

                // Also after a pick, a new list of options or another element's row.
                Binding on currentIndex {
                    value: row.current
                }
            }
        }
    }

    Component {
        id: textField

        ColumnLayout {
            spacing: 2

            QvoTextField {
                id: field
                objectName: "text"
                Layout.fillWidth: true
                label: row.label
                onTextEdited: row.editor.setProperty(row.key, text)

                // What the user types stays as typed (a keys text is stored tidied); the field
                // shows the element's value whenever it is not being typed in.
                Binding on text {
                    value: row.value
                    when: !field.activeFocus
                    restoreMode: Binding.RestoreNone
                }
            }
        }
    }

    Component {
        id: toggle

        QvoSwitchRow {
            objectName: "switch"

            Binding on checked {
                value: row.value
            }
            text: row.label
            onToggled: row.editor.setProperty(row.key, checked)
        }
    }

    Component {
        id: slider

        ColumnLayout {
            spacing: 0

            QvoText {
                text: row.caption
            }

            QvoSlider {
                objectName: "slider"
                Layout.fillWidth: true
                from: row.minimum
                to: row.maximum
                onMoved: row.editor.setProperty(row.key, value)

                Binding on value {
                    value: row.value
                }
            }
        }
    }

    Component {
        id: swatches

        ColumnLayout {
            spacing: 6

            QvoText {
                text: row.label
                font: QvoType.labelMedium
                color: QvoTheme.mutedText
            }

            Flow {
                Layout.fillWidth: true
                spacing: 6

                Repeater {
                    model: row.options

                    ColorSwatch {
                        required property int index
                        required property string modelData
                        objectName: "swatch_" + index
                        colorText: modelData
                        current: index === row.current
                        onClicked: row.editor.setProperty(row.key, modelData)
                    }
                }
            }
        }
    }

    Component {
        id: stacking

        RowLayout {
            spacing: 8

            QvoButton {
                objectName: "sendBackward"
                outlined: true
                Layout.fillWidth: true
                iconName: "arrow_downward"
                Accessible.name: qsTr("Send backward")
                onClicked: row.editor.sendBackward()
            }

            QvoButton {
                objectName: "bringForward"
                outlined: true
                Layout.fillWidth: true
                iconName: "arrow_upward"
                Accessible.name: qsTr("Bring forward")
                onClicked: row.editor.bringForward()
            }
        }
    }
}
