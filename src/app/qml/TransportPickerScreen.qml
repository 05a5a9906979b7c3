import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara
import Qovara.Theme
import Qovara.Widgets

// Asks how the two devices will be linked. The model probes the network when the page appears;
// a choice is handed on through `selected`, and whoever opened the page decides what follows.
QvoPage {
    id: picker

    required property TransportPickerModel model

    signal selected(string kind, var availability)

    title: model.title
    actions: [
        QvoIconButton {
            objectName: "refreshButton"
            iconName: "refresh"
            toolTip: qsTr("Refresh network status")
            enabled: !picker.model.probing
            onClicked: picker.model.refresh()
        }
    ]

    Component.onCompleted: model.appear()
    Component.onDestruction: model.leave()

    Connections {
        target: picker.model

        function onHint(text) {
            picker.showMessage(text);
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

            QvoText {
                Layout.fillWidth: true
                text: picker.model.heading
                font: QvoType.titleLarge
                wrapMode: Text.Wrap
            }

            QvoText {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: qsTr("QVO checks what is available on this device right now. Pick the link both devices will share.")
                color: QvoTheme.mutedText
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

            QvoText {
                Layout.fillWidth: true
                Layout.topMargin: 16
                visible: picker.model.probeError.length > 0
                text: picker.model.probeError
                color: QvoTheme.error
                wrapMode: Text.Wrap
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 20
                visible: picker.model.hasAvailability
                spacing: 12

                Repeater {
                    model: picker.model.tiles

                    // An offered transport is drawn in the accent colour whether or not it
                    // looks available (the chip says which); one not offered yet is muted on a
                    // neutral box.
                    QvoListTile {
                        required property var model

                        objectName: model.kind + "Tile"
                        Layout.fillWidth: true
                        iconName: model.icon
                        text: model.title
                        subtitle: model.subtitle
                        subtitleFont: QvoType.bodySmall
                        chip: model.chip
                        tint: model.offered ? QvoTheme.accent : QvoTheme.mutedText
                        iconBoxColor: model.offered ? QvoStyle.withAlpha(QvoTheme.accent, 0.15)
                                                    : QvoTheme.highestSurface
                        surfaceColor: QvoTheme.raisedSurface
                        cornerRadius: 16
                        onClicked: picker.model.choose(model.kind)
                    }
                }

                QvoText {
                    Layout.topMargin: 12
                    text: qsTr("Detected interfaces")
                    font: QvoType.titleMedium
                }

                QvoCard {
                    Layout.fillWidth: true
                    padding: interfaceRows.count === 0 ? 16 : 4

                    ColumnLayout {
                        width: parent.width
                        spacing: 0

                        QvoText {
                            Layout.fillWidth: true
                            visible: interfaceRows.count === 0
                            text: qsTr("No local network address found. Turn on Wi\u2011Fi, plug in Ethernet, or enable USB tethering, then tap refresh.")
                            color: QvoTheme.mutedText
                            wrapMode: Text.Wrap
                        }

                        Repeater {
                            id: interfaceRows
                            model: picker.model.interfaces

                            EndpointRow {
                                Layout.fillWidth: true
                                Layout.margins: 8
                            }
                        }
                    }
                }
            }
        }
    }
}
