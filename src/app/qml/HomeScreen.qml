import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara
import Qovara.Theme
import Qovara.Widgets

// The first screen: the user picks a role, and `roleChosen` tells which (a role of
// `TransportPickerModel`). It keeps no state; the settings sheet edits the preferences.
QvoPage {
    id: home

    required property SettingsSheetModel settings

    signal roleChosen(int role)

    title: qsTr("QVO")
    actions: [
        QvoIconButton {
            objectName: "settingsButton"
            iconName: "tune"
            toolTip: qsTr("Settings")
            onClicked: settingsSheet.open()
        }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller

            // A short window (a phone held sideways) keeps the two choices and drops the
            // decoration, so both show without scrolling.
            readonly property bool compact: height < 480

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, content.implicitHeight + 48)
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: content
                // Short and wide (a phone held sideways), the two tiles sit side by side with
                // room for their titles.
                width: Math.min(scroller.width - 40, scroller.compact ? 760 : 520)
                x: (scroller.width - width) / 2
                y: Math.max(24, (scroller.height - implicitHeight) / 2)
                spacing: 0

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    visible: !scroller.compact
                    implicitWidth: 76
                    implicitHeight: 76
                    radius: 22
                    color: QvoStyle.withAlpha(QvoTheme.accent, 0.16)
                    border.width: 1
                    border.color: QvoStyle.withAlpha(QvoTheme.accent, 0.35)

                    QvoIcon {
                        anchors.centerIn: parent
                        name: "sports_esports"
                        size: 42
                        color: QvoTheme.accent
                    }
                }

                QvoText {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: scroller.compact ? 0 : 20
                    text: qsTr("Qovara")
                    font: QvoType.displayMedium
                }

                QvoText {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    visible: !scroller.compact
                    text: qsTr("Use this device as a wireless controller, or turn it into a host that other phones and tablets connect to.")
                    color: QvoTheme.mutedText
                    font: QvoType.bodyLarge
                    lineHeight: 1.3
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }

                QvoHeroCard {
                    Layout.fillWidth: true
                    Layout.topMargin: scroller.compact ? 12 : 28
                    padding: 12

                    GridLayout {
                        width: parent.width
                        columns: scroller.compact && width >= 440 ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 12

                        QvoListTile {
                            objectName: "controllerTile"
                            Layout.fillWidth: true
                            iconName: "phonelink"
                            text: qsTr("Be a Controller")
                            subtitle: qsTr("Connect to a host and play with custom layouts")
                            tint: QvoTheme.accent
                            emphasized: true
                            onClicked: home.roleChosen(TransportPickerModel.Controller)
                        }

                        QvoListTile {
                            objectName: "hostTile"
                            Layout.fillWidth: true
                            iconName: "dns"
                            text: qsTr("Be a Host")
                            subtitle: qsTr("Show a QR code and accept controller connections")
                            tint: QvoTheme.mutedText
                            emphasized: false
                            onClicked: home.roleChosen(TransportPickerModel.Host)
                        }
                    }
                }
            }
        }

        QvoText {
            objectName: "homeFooter"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 16
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            text: qsTr("Wi\u2011Fi \u00b7 USB cable \u00b7 Bluetooth coming soon")
            color: QvoTheme.mutedText
            font: QvoType.bodySmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    QvoSettingsSheet {
        id: settingsSheet
        objectName: "settingsSheet"
        model: home.settings
    }
}
