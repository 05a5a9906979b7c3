import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara
import Qovara.Theme
import Qovara.Widgets

// The app's settings as a modal bottom sheet. Everything it shows comes from the controller and
// every change applies and is stored at once; closing it (swipe down, tap outside, back) changes
// nothing.
Drawer {
    id: sheet

    required property QvoThemeController controller

    edge: Qt.BottomEdge
    modal: true
    dragMargin: 0
    // On wide windows the sheet keeps a readable width, centred.
    width: parent ? Math.min(parent.width, 640) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? Math.min(column.implicitHeight + 8 + 24, parent.height) : 0
    padding: 0

    SettingsSheetModel {
        id: settings
        controller: sheet.controller
    }

    // A drawer dims only the band it slides in; the sheet dims the whole window.
    T.Overlay.modal: Item {
        Rectangle {
            x: -parent.x
            width: sheet.parent ? sheet.parent.width : 0
            height: parent.height
            color: Qt.rgba(0, 0, 0, 0.5)
        }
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

    contentItem: Flickable {
        id: scroller
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 8 + 24 + Qt.inputMethod.keyboardRectangle.height
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 20
            y: 8
            width: scroller.width - 40
            spacing: 0

            Text {
                text: "Appearance"
                color: QvoTheme.primaryText
                font.pixelSize: 22
            }

            Text {
                Layout.topMargin: 16
                text: "Accent color"
                color: QvoTheme.primaryText
                font.pixelSize: 14
                font.weight: Font.Medium
            }

            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 10
                spacing: 10

                Repeater {
                    model: settings.palette

                    delegate: AbstractButton {
                        required property color modelData
                        required property int index
                        readonly property bool current: index === settings.currentSwatch

                        objectName: "accentSwatch"
                        implicitWidth: 40
                        implicitHeight: 40
                        Accessible.name: modelData.toString()
                        onClicked: settings.chooseAccent(modelData)

                        background: Rectangle {
                            radius: width / 2
                            color: parent.modelData
                            border.width: parent.current ? 2.5 : 0
                            border.color: QvoTheme.primaryText
                        }
                    }
                }
            }

            Text {
                objectName: "opacityLine"
                Layout.topMargin: 20
                text: settings.opacityText
                color: QvoTheme.primaryText
                font.pixelSize: 14
                font.weight: Font.Medium
            }

            QvoSlider {
                objectName: "opacitySlider"
                Layout.fillWidth: true
                from: 0.3
                to: 1.0
                value: settings.controlOpacity
                onMoved: settings.setControlOpacity(value)
            }

            Text {
                Layout.topMargin: 12
                Layout.bottomMargin: 4
                text: "Play skin"
                color: QvoTheme.primaryText
                font.pixelSize: 14
                font.weight: Font.Medium
            }

            Repeater {
                model: settings.skins

                delegate: QvoRadioRow {
                    required property var modelData

                    objectName: "skin_" + modelData.name
                    Layout.fillWidth: true
                    text: modelData.label
                    subtitle: modelData.description
                    checked: settings.playSkin === modelData.name
                    onClicked: settings.choosePlaySkin(modelData.name)
                }
            }

            QvoDivider {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 16
            }

            Text {
                text: "Connection"
                color: QvoTheme.primaryText
                font.pixelSize: 22
            }

            QvoSwitchRow {
                objectName: "autoReconnectSwitch"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: "Auto-reconnect on drop"
                subtitle: "Retry once with same IP and PIN"
                checked: settings.autoReconnect
                onToggled: settings.setAutoReconnect(checked)
            }

            QvoDivider {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 16
            }

            Text {
                text: "Host media mapping"
                color: QvoTheme.primaryText
                font.pixelSize: 22
            }

            // Its own group: choosing a media row must not clear the skin rows.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 0

                QvoRadioRow {
                    objectName: "media_system"
                    Layout.fillWidth: true
                    text: "System media keys"
                    subtitle: "Volume, play/pause work globally"
                    checked: settings.mediaProfile === "system"
                    onClicked: settings.setMediaProfile("system")
                }

                QvoRadioRow {
                    objectName: "media_browser"
                    Layout.fillWidth: true
                    text: "Browser / YouTube shortcuts"
                    subtitle: "Space, arrows, M/F when browser focused"
                    checked: settings.mediaProfile === "browser"
                    onClicked: settings.setMediaProfile("browser")
                }
            }
        }
    }
}
