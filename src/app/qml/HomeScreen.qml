import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara
import Qovara.Controller
import Qovara.Editor
import Qovara.Gallery
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// The first screen: the user picks a role. It keeps no state; the controller is handed on to the
// settings sheet and the screens behind the tiles. Both roles first ask for the transport; the
// host's choice replaces the picker with the host screen, so back returns here.
QvoPage {
    id: home

    required property QvoThemeController controller
    required property ScreenFactory screens

    // The program was opened with a pairing link: the controller's picker and connect screen
    // open on top of this one, so Back leads through them, and the link connects as if scanned
    // as soon as the connect screen shows, without a LAN scan.
    function openPairingLink(link) {
        const picker = openPicker(qsTr("Controller transport"), "controller");
        const model = home.screens.connectScreen("lan", home.controller);
        model.openPairingLink(link);
        picker.StackView.view.push(connectComponent, { model: model });
    }

    function openPicker(title, role) {
        return home.StackView.view.push(pickerComponent, {
            model: home.screens.transportPicker(title, role)
        });
    }

    title: qsTr("QVO")
    messenger: snackBar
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
                width: Math.min(scroller.width - 40, 520)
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

                        RoleTile {
                            objectName: "controllerTile"
                            Layout.fillWidth: true
                            iconName: "phonelink"
                            text: qsTr("Be a Controller")
                            subtitle: qsTr("Connect to a host and play with custom layouts")
                            tint: QvoTheme.accent
                            emphasized: true
                            onClicked: home.openPicker(qsTr("Controller transport"), "controller")
                        }

                        RoleTile {
                            objectName: "hostTile"
                            Layout.fillWidth: true
                            iconName: "dns"
                            text: qsTr("Be a Host")
                            subtitle: qsTr("Show a QR code and accept controller connections")
                            tint: QvoTheme.mutedText
                            emphasized: false
                            onClicked: home.openPicker(qsTr("Host transport"), "host")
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
        model: home.screens.settingsSheet(home.controller)
    }

    // Shared by the screens above this one, so that a message outlives the page that gave it.
    QvoSnackBar {
        id: snackBar
        objectName: "snackBar"
    }

    Component {
        id: pickerComponent

        TransportPickerScreen {
            id: picker

            messenger: snackBar
            onSelected: (kind, availability) => {
                if (picker.model.role === "host") {
                    picker.StackView.view.replace(hostComponent, {
                        model: home.screens.hostScreen(kind, availability)
                    });
                } else {
                    picker.StackView.view.replace(connectComponent, {
                        model: home.screens.connectScreen(kind, home.controller)
                    });
                }
            }
        }
    }

    Component {
        id: connectComponent

        ConnectScreen {
            messenger: snackBar
            nextPage: galleryComponent
        }
    }

    // The connect screen hands on its model and the host's name after a welcome.
    Component {
        id: galleryComponent

        LayoutGalleryScreen {
            id: galleryScreen

            required property ConnectScreenModel model
            required property string hostName

            messenger: snackBar
            gallery: home.screens.layoutGallery(model, hostName, home.controller)
            playModelFor: row => home.screens.playScreen(galleryScreen.gallery, row, home.controller)
            editorPage: editorComponent
        }
    }

    // The gallery opens the editor with a layout's JSON text and whether it is a preset.
    Component {
        id: editorComponent

        LayoutEditorPage {
            factory: home.screens
        }
    }

    Component {
        id: hostComponent

        HostScreen {
            messenger: snackBar
        }
    }
}
