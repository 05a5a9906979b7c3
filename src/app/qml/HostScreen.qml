import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara
import Qovara.Theme
import Qovara.Widgets

// The host role. While this page exists the computer is a host: the model starts its session
// when the page is made and stops it when the page goes away.
Page {
    id: host

    required property HostScreenModel model
    // Never set: asks the status colours for their own green and red.
    property color defaultStatusColor

    background: Rectangle {
        color: QvoTheme.pageBackground
    }

    header: QvoAppBar {
        title: host.model.title

        QvoIconButton {
            objectName: "refreshButton"
            iconName: "refresh"
            toolTip: "Refresh networks"
            onClicked: host.model.refresh()
        }
    }

    Component.onCompleted: model.appear()
    Component.onDestruction: model.leave()

    Text {
        objectName: "startError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 520)
        visible: host.model.errorText.length > 0
        text: host.model.errorText
        color: QvoTheme.error
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: running
        running: !host.model.running && host.model.errorText.length === 0
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: host.model.running && host.model.errorText.length === 0
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content
            width: Math.min(scroller.width - 32, 640)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 0

            QvoHeroCard {
                objectName: "heroCard"
                Layout.fillWidth: true

                ColumnLayout {
                    width: parent.width
                    spacing: 12

                    Flow {
                        Layout.fillWidth: true
                        spacing: 10

                        Text {
                            text: host.model.hostName
                            color: QvoTheme.primaryText
                            font.pixelSize: 26
                            font.weight: Font.Bold
                        }

                        QvoStatusChip {
                            y: 6
                            label: host.model.transportLabel
                            color: QvoTheme.accent
                        }

                        QvoStatusChip {
                            objectName: "networkChip"
                            y: 6
                            label: host.model.networkText
                            ok: host.model.networkOnline
                        }
                    }

                    Flow {
                        Layout.fillWidth: true
                        spacing: 8

                        QvoStatusChip {
                            objectName: "listeningChip"
                            label: host.model.listeningText
                        }

                        QvoStatusChip {
                            visible: host.model.preferredKindLabel.length > 0
                            label: host.model.preferredKindLabel
                            color: QvoTheme.mutedText
                        }
                    }

                    Text {
                        Layout.fillWidth: true
                        text: host.model.hint
                        color: QvoTheme.mutedText
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 4
                        implicitWidth: 240
                        implicitHeight: 240

                        QvoQrCode {
                            objectName: "qrCode"
                            anchors.fill: parent
                            visible: host.model.qrData.length > 0
                            text: host.model.qrData
                        }

                        Rectangle {
                            objectName: "noAddressBox"
                            anchors.fill: parent
                            visible: host.model.qrData.length === 0
                            radius: 16
                            color: QvoTheme.highestSurface

                            Text {
                                anchors.fill: parent
                                anchors.margins: 16
                                text: "No usable address for this transport yet.\nConnect Wi\u2011Fi / Ethernet or enable USB tethering."
                                color: QvoTheme.mutedText
                                font.pixelSize: 14
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }

                    Text {
                        Layout.topMargin: 4
                        text: "PIN"
                        color: QvoTheme.mutedText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            objectName: "pinText"
                            text: host.model.pin
                            color: QvoTheme.accent
                            font.pixelSize: 40
                            font.weight: Font.Bold
                            font.letterSpacing: 10
                        }

                        QvoIconButton {
                            objectName: "newPinButton"
                            iconName: "refresh"
                            toolTip: "Generate a new PIN"
                            onClicked: host.model.regeneratePin()
                        }

                        Item {
                            Layout.fillWidth: true
                        }
                    }

                    QvoOutlinedButton {
                        id: manualButton
                        objectName: "manualButton"
                        Layout.fillWidth: true
                        text: host.model.manualButtonText
                        font.capitalization: Font.MixedCase
                        onClicked: host.model.toggleManual()

                        contentItem: RowLayout {
                            spacing: 8

                            Item {
                                Layout.fillWidth: true
                            }

                            QvoIcon {
                                name: host.model.showManual ? "expand_less" : "expand_more"
                                size: 20
                            }

                            Text {
                                text: manualButton.text
                                font: manualButton.font
                                color: QvoTheme.primaryText
                            }

                            Item {
                                Layout.fillWidth: true
                            }
                        }
                    }

                    ColumnLayout {
                        objectName: "manualDetails"
                        Layout.fillWidth: true
                        visible: host.model.showManual
                        spacing: 10

                        Text {
                            Layout.fillWidth: true
                            text: "On the controller, open Manual connection and enter:"
                            color: QvoTheme.primaryText
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                        }

                        Text {
                            Layout.fillWidth: true
                            visible: host.model.manualEntries.length === 0
                            text: "No network address found \u2014 check Wi\u2011Fi / USB tether."
                            color: QvoTheme.mutedText
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                        }

                        Repeater {
                            model: host.model.manualEntries

                            TextEdit {
                                required property string modelData

                                Layout.fillWidth: true
                                text: modelData
                                readOnly: true
                                selectByMouse: true
                                color: QvoTheme.primaryText
                                selectionColor: QvoStyle.withAlpha(QvoTheme.accent, 0.4)
                                font.pixelSize: 15
                                font.family: "monospace"
                                wrapMode: TextEdit.Wrap
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "readinessPanel"
                Layout.fillWidth: true
                Layout.topMargin: 20
                visible: host.model.hasReadiness
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        Layout.fillWidth: true
                        text: "Host readiness"
                        color: QvoTheme.primaryText
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }

                    QvoStatusChip {
                        label: host.model.readinessChip
                        ok: host.model.inputReady
                    }
                }

                QvoCard {
                    Layout.fillWidth: true
                    padding: 4

                    ColumnLayout {
                        width: parent.width
                        spacing: 0

                        Repeater {
                            model: host.model.readinessItems

                            ColumnLayout {
                                id: readinessItem

                                required property var modelData
                                required property int index

                                Layout.fillWidth: true
                                spacing: 0

                                QvoDivider {
                                    Layout.fillWidth: true
                                    visible: readinessItem.index > 0
                                }

                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.margins: 12
                                    spacing: 12

                                    Rectangle {
                                        Layout.alignment: Qt.AlignTop
                                        Layout.topMargin: 5
                                        implicitWidth: 10
                                        implicitHeight: 10
                                        radius: 5
                                        color: readinessItem.modelData.level === "ready"
                                               ? QvoStyle.statusChipColor(true, host.defaultStatusColor)
                                               : readinessItem.modelData.level === "degraded"
                                                 ? "#f59e0b" : QvoStyle.statusChipColor(false, host.defaultStatusColor)
                                    }

                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 4

                                        Text {
                                            Layout.fillWidth: true
                                            text: readinessItem.modelData.title
                                            color: QvoTheme.primaryText
                                            font.pixelSize: 15
                                            font.weight: Font.DemiBold
                                            wrapMode: Text.Wrap
                                        }

                                        Text {
                                            Layout.fillWidth: true
                                            text: readinessItem.modelData.detail
                                            color: QvoTheme.mutedText
                                            font.pixelSize: 13
                                            wrapMode: Text.Wrap
                                        }

                                        QvoOutlinedButton {
                                            id: settingsButton
                                            objectName: "openSettingsButton"
                                            Layout.topMargin: 6
                                            visible: readinessItem.modelData.showAction
                                            text: "Open settings"
                                            verticalPadding: 10
                                            font.capitalization: Font.MixedCase
                                            onClicked: host.model.openSettings(readinessItem.index)

                                            contentItem: RowLayout {
                                                spacing: 8

                                                QvoIcon {
                                                    name: "open_in_new"
                                                    size: 18
                                                }

                                                Text {
                                                    text: settingsButton.text
                                                    font: settingsButton.font
                                                    color: QvoTheme.primaryText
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

            Text {
                objectName: "controllersHeading"
                Layout.topMargin: 20
                text: host.model.controllersHeading
                color: QvoTheme.primaryText
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }

            QvoCard {
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: host.model.controllers.length === 0

                Text {
                    width: parent.width
                    text: "Waiting for a controller to connect\u2026"
                    color: QvoTheme.mutedText
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }

            Repeater {
                model: host.model.controllers

                QvoCard {
                    id: controllerCard

                    required property var modelData

                    objectName: "controllerCard"
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    padding: 14

                    RowLayout {
                        width: parent.width
                        spacing: 14

                        Rectangle {
                            implicitWidth: 36
                            implicitHeight: 36
                            radius: 18
                            color: QvoStyle.withAlpha(QvoTheme.accent, 0.15)

                            Text {
                                objectName: "slotBadge"
                                anchors.centerIn: parent
                                text: controllerCard.modelData.badge
                                color: QvoTheme.accent
                                font.pixelSize: 16
                                font.weight: Font.Bold
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            Text {
                                Layout.fillWidth: true
                                text: controllerCard.modelData.title
                                color: QvoTheme.primaryText
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }

                            Text {
                                objectName: "controllerSubtitle"
                                Layout.fillWidth: true
                                text: controllerCard.modelData.subtitle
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
