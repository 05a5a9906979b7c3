import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara.Controller
import Qovara.Theme
import Qovara.Widgets

// "Discovered on this network": the hosts of the last LAN scan as cards. A tap fills the manual
// card with the host's address and port; the user still types the PIN.
ColumnLayout {
    id: section

    required property ConnectLanScan scan

    spacing: 10

    RowLayout {
        spacing: 10

        QvoText {
            text: qsTr("Discovered on this network")
            font: QvoType.titleMedium
        }

        BusyIndicator {
            objectName: "scanSpinner"
            visible: section.scan.scanning
            running: visible
            implicitWidth: 20
            implicitHeight: 20
        }
    }

    // Keeps its room while a scan runs, so what lies below does not move when it ends.
    QvoCard {
        objectName: "noHostsCard"
        Layout.fillWidth: true
        visible: section.scan.hosts.count === 0
        opacity: section.scan.scanning ? 0 : 1

        QvoText {
            width: parent.width
            text: qsTr("No hosts found yet. Keep the host screen open on the same Wi‑Fi, scan the QR, or enter details manually.")
            color: QvoTheme.mutedText
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        model: section.scan.hosts

        delegate: ItemDelegate {
            id: hostCard

            required property int index
            required property string name
            required property string subtitle

            objectName: "hostCard"
            Layout.fillWidth: true
            padding: 14
            onClicked: section.scan.selectHost(index)

            background: Rectangle {
                radius: 16
                color: hostCard.down ? QvoTheme.highestSurface : QvoTheme.raisedSurface
                border.width: hostCard.visualFocus ? 2 : 1
                border.color: hostCard.visualFocus ? QvoTheme.primary : QvoTheme.cardBorder
            }

            contentItem: RowLayout {
                spacing: 14

                QvoIcon {
                    name: "computer"
                    color: QvoTheme.accent
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    QvoText {
                        Layout.fillWidth: true
                        text: hostCard.name
                        font: QvoType.titleSmall
                        elide: Text.ElideRight
                    }

                    QvoText {
                        Layout.fillWidth: true
                        text: hostCard.subtitle
                        color: QvoTheme.mutedText
                        font: QvoType.bodySmall
                    }
                }

                QvoIcon {
                    name: "chevron_right"
                    color: QvoTheme.mutedText
                }
            }
        }
    }
}
