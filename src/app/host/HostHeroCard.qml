import QtQuick
import QtQuick.Layouts
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// What a controller needs to join: the host's name and status chips, the QR code of the pairing
// link and the phone's QR code of the page link, the PIN, and the manual details behind their
// toggle. Compact (a short, wide window): the QR codes and the PIN side by side right under the
// name, so all show on the first screen.
QvoHeroCard {
    id: card

    required property HostPairingSection pairing
    required property HostManualSection manual
    property bool compact: false

    GridLayout {
        width: parent.width
        columns: 1
        rowSpacing: 12

        Flow {
            Layout.row: 0
            Layout.fillWidth: true
            spacing: 10

            QvoText {
                objectName: "hostName"
                width: Math.min(implicitWidth, parent.width)
                text: card.pairing.hostName
                font: QvoType.headline
                elide: Text.ElideRight
            }

            QvoStatusChip {
                y: 6
                label: card.pairing.transportLabel
                color: QvoTheme.accent
            }

            QvoStatusChip {
                objectName: "networkChip"
                y: 6
                label: card.pairing.networkText
                ok: card.pairing.networkOnline
            }
        }

        Flow {
            Layout.row: card.compact ? 2 : 1
            Layout.fillWidth: true
            spacing: 8

            QvoStatusChip {
                objectName: "listeningChip"
                label: card.pairing.listeningText
            }

            QvoStatusChip {
                visible: card.pairing.preferredKindLabel.length > 0
                label: card.pairing.preferredKindLabel
                color: QvoTheme.mutedText
            }
        }

        ColumnLayout {
            Layout.row: card.compact ? 3 : 2
            Layout.fillWidth: true
            spacing: 4

            QvoText {
                Layout.fillWidth: true
                text: card.pairing.hint
                color: QvoTheme.mutedText
                wrapMode: Text.Wrap
            }

            QvoText {
                objectName: "tlsNote"
                Layout.fillWidth: true
                visible: text.length > 0
                text: card.pairing.tlsNote
                color: QvoTheme.error
                wrapMode: Text.Wrap
            }
        }

        // The app's code and, beside it where the card is wide enough, the phone's: a camera
        // opens the controller page this host serves. Side by side the codes shrink to fit the
        // card, so both, the caption and the PIN show together on a desktop's first screen.
        GridLayout {
            id: codes

            readonly property bool twoCodesInARow: card.availableWidth >= 2 * 180 + columnSpacing
            readonly property int codeSize: card.compact ? 160
                : twoCodesInARow ? Math.min(240, Math.floor((card.availableWidth - columnSpacing) / 2))
                : 240

            Layout.row: card.compact ? 1 : 3
            Layout.fillWidth: true
            columns: card.compact ? 3 : twoCodesInARow ? 2 : 1
            columnSpacing: 20
            rowSpacing: 16

            Item {
                Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
                Layout.topMargin: 4
                implicitWidth: codes.codeSize
                implicitHeight: implicitWidth

                QvoQrCode {
                    objectName: "qrCode"
                    anchors.fill: parent
                    visible: card.pairing.qrData.length > 0
                    text: card.pairing.qrData
                }

                Rectangle {
                    objectName: "noAddressBox"
                    anchors.fill: parent
                    visible: card.pairing.qrData.length === 0
                    radius: 16
                    color: QvoTheme.highestSurface

                    QvoText {
                        anchors.fill: parent
                        anchors.margins: 16
                        text: qsTr("No usable address for this transport yet.\nConnect Wi\u2011Fi / Ethernet or enable USB tethering.")
                        color: QvoTheme.mutedText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }

            ColumnLayout {
                objectName: "webQrArea"
                Layout.alignment: Qt.AlignHCenter | Qt.AlignTop
                Layout.topMargin: 4
                visible: card.pairing.webQrData.length > 0
                spacing: 8

                QvoQrCode {
                    objectName: "webQrCode"
                    Layout.preferredWidth: codes.codeSize
                    Layout.preferredHeight: codes.codeSize
                    text: card.pairing.webQrData
                }

                QvoText {
                    objectName: "webQrCaption"
                    Layout.preferredWidth: codes.codeSize
                    text: card.pairing.webQrCaption
                    color: QvoTheme.mutedText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            HostPinRow {
                objectName: "pinRow"
                Layout.columnSpan: !card.compact && codes.twoCodesInARow ? 2 : 1
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Layout.topMargin: 4
                pairing: card.pairing
            }
        }

        QvoButton {
            objectName: "manualButton"
            outlined: true
            Layout.row: 4
            Layout.fillWidth: true
            iconName: card.manual.shown ? "expand_less" : "expand_more"
            text: card.manual.buttonText
            onClicked: card.manual.toggle()
        }

        HostManualDetails {
            objectName: "manualDetails"
            Layout.row: 5
            Layout.fillWidth: true
            visible: card.manual.shown
            manual: card.manual
        }
    }
}
