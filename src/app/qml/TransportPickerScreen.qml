import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara
import Qovara.Theme
import Qovara.Widgets

// Asks how the two devices will be linked. The model probes the network when the page appears;
// a choice is handed on through `selected`, and whoever opened the page decides what follows.
Page {
    id: picker

    required property TransportPickerModel model
    // Where hints go; it outlives the page, which the next screen may replace at once.
    property QvoSnackBar messenger

    signal selected(string kind, var availability)

    background: Rectangle {
        color: QvoTheme.pageBackground
    }

    header: QvoAppBar {
        title: picker.model.title

        QvoIconButton {
            objectName: "refreshButton"
            iconName: "refresh"
            toolTip: "Refresh network status"
            enabled: !picker.model.probing
            opacity: enabled ? 1 : 0.38
            onClicked: picker.model.refresh()
        }
    }

    Component.onCompleted: model.appear()
    Component.onDestruction: model.leave()

    Connections {
        target: picker.model

        function onHint(text) {
            if (picker.messenger)
                picker.messenger.show(text);
        }

        function onSelected(kind, availability) {
            picker.selected(kind, availability);
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 0

            Text {
                Layout.fillWidth: true
                text: picker.model.heading
                color: QvoTheme.primaryText
                font.pixelSize: 22
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: "QVO checks what is available on this device right now. Pick the link both devices will share."
                color: QvoTheme.mutedText
                font.pixelSize: 14
                lineHeight: 1.3
                wrapMode: Text.Wrap
            }

            ProgressBar {
                objectName: "probeProgress"
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: picker.model.probing
                indeterminate: true
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: picker.model.probeError.length > 0
                text: picker.model.probeError
                color: QvoTheme.error
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 20
                visible: picker.model.hasAvailability
                spacing: 12

                Repeater {
                    model: picker.model.tiles

                    TransportTile {
                        required property var modelData

                        objectName: modelData.kind + "Tile"
                        Layout.fillWidth: true
                        iconName: modelData.icon
                        text: modelData.title
                        subtitle: modelData.subtitle
                        chip: modelData.chip
                        offered: modelData.offered
                        onClicked: picker.model.choose(modelData.kind)
                    }
                }

                Text {
                    Layout.topMargin: 12
                    text: "Detected interfaces"
                    color: QvoTheme.primaryText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }

                QvoCard {
                    Layout.fillWidth: true
                    padding: picker.model.noAddressText.length > 0 ? 16 : 4

                    ColumnLayout {
                        width: parent.width
                        spacing: 0

                        Text {
                            Layout.fillWidth: true
                            visible: picker.model.noAddressText.length > 0
                            text: picker.model.noAddressText
                            color: QvoTheme.mutedText
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                        }

                        Repeater {
                            model: picker.model.interfaces

                            RowLayout {
                                required property var modelData

                                Layout.fillWidth: true
                                Layout.margins: 8
                                spacing: 14

                                QvoIcon {
                                    name: modelData.icon
                                    color: QvoTheme.accent
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2

                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.title
                                        color: QvoTheme.primaryText
                                        font.pixelSize: 15
                                        font.weight: Font.Medium
                                    }

                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.subtitle
                                        color: QvoTheme.mutedText
                                        font.pixelSize: 13
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
