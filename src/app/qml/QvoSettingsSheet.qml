import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Qovara
import Qovara.Theme
import Qovara.Widgets

// The app's settings as a modal bottom sheet. Everything it shows comes from the controller and
// every change applies and is stored at once; closing it (swipe down, a tap anywhere on the
// dimmed window, Escape or Back) changes nothing. It leaves a band of the window above it, so
// there is always somewhere to tap.
Drawer {
    id: sheet

    required property SettingsSheetModel model

    edge: Qt.BottomEdge
    modal: true
    dragMargin: 0
    // On wide windows the sheet keeps a readable width, centred.
    width: parent ? Math.min(parent.width, 640) : 0
    x: parent ? (parent.width - width) / 2 : 0
    height: parent ? Math.min(column.implicitHeight + 8 + 24, parent.height - 56) : 0
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Shortcut {
        sequences: ["Back"]
        enabled: sheet.opened
        onActivated: sheet.close()
    }

    // A drawer dims, and closes on taps in, only the band it slides in; the sheet dims the whole
    // window and closes on a tap anywhere outside it.
    T.Overlay.modal: Item {
        id: dimmer

        containmentMask: Item {
            x: -dimmer.x
            y: -dimmer.y
            width: sheet.parent ? sheet.parent.width : 0
            height: sheet.parent ? sheet.parent.height : 0
        }

        Rectangle {
            x: -dimmer.x
            y: -dimmer.y
            width: sheet.parent ? sheet.parent.width : 0
            height: sheet.parent ? sheet.parent.height : 0
            color: QvoTheme.scrim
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

            QvoText {
                text: qsTr("Appearance")
                font: QvoType.titleLarge
            }

            QvoText {
                Layout.topMargin: 16
                text: qsTr("Accent color")
                font: QvoType.labelLarge
            }

            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 10
                spacing: 10

                Repeater {
                    model: sheet.model.palette

                    delegate: QvoSwatch {
                        required property color modelData
                        required property int index

                        objectName: "accentSwatch"
                        swatchColor: modelData
                        current: index === sheet.model.currentSwatch
                        onClicked: sheet.model.chooseAccent(modelData)
                    }
                }
            }

            QvoText {
                objectName: "opacityLine"
                Layout.topMargin: 20
                text: sheet.model.opacityText
                font: QvoType.labelLarge
            }

            QvoSlider {
                objectName: "opacitySlider"
                Layout.fillWidth: true
                from: 0.3
                to: 1.0
                value: sheet.model.controlOpacity
                onMoved: sheet.model.setControlOpacity(value)
            }

            QvoText {
                Layout.topMargin: 12
                Layout.bottomMargin: 4
                text: qsTr("Play skin")
                font: QvoType.labelLarge
            }

            Repeater {
                model: sheet.model.skins

                delegate: QvoRadioRow {
                    required property var modelData

                    objectName: "skin_" + modelData.name
                    Layout.fillWidth: true
                    text: modelData.label
                    subtitle: modelData.description
                    checked: sheet.model.playSkin === modelData.name
                    onClicked: sheet.model.choosePlaySkin(modelData.name)
                }
            }

            QvoDivider {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 16
            }

            QvoText {
                text: qsTr("Connection")
                font: QvoType.titleLarge
            }

            QvoSwitchRow {
                objectName: "autoReconnectSwitch"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: qsTr("Auto-reconnect on drop")
                subtitle: qsTr("Retry once with same IP and PIN")
                checked: sheet.model.autoReconnect
                onToggled: sheet.model.setAutoReconnect(checked)
            }

            QvoDivider {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 16
            }

            QvoText {
                text: qsTr("Host media mapping")
                font: QvoType.titleLarge
            }

            // Its own group: choosing a media row must not clear the skin rows.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 0

                QvoRadioRow {
                    objectName: "media_system"
                    Layout.fillWidth: true
                    text: qsTr("System media keys")
                    subtitle: qsTr("Volume, play/pause work globally")
                    checked: sheet.model.mediaProfile === MediaProfile.System
                    onClicked: sheet.model.setMediaProfile(MediaProfile.System)
                }

                QvoRadioRow {
                    objectName: "media_browser"
                    Layout.fillWidth: true
                    text: qsTr("Browser / YouTube shortcuts")
                    subtitle: qsTr("Space, arrows, M/F when browser focused")
                    checked: sheet.model.mediaProfile === MediaProfile.Browser
                    onClicked: sheet.model.setMediaProfile(MediaProfile.Browser)
                }
            }
        }
    }
}
