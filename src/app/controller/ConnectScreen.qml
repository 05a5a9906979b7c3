import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qovara.Controller
import Qovara.Theme
import Qovara.Widgets

// The controller role's way in: the camera for the host's QR code, the hosts found on the
// network, a pairing link from the clipboard, and the address, port and PIN by hand. A welcome
// is told by `welcomed` with the host's name; the page stays underneath whatever opens then, and
// keeps the link up until the model hears `galleryClosed`.
QvoPage {
    id: screen

    required property ConnectScreenModel model

    signal welcomed(string hostName)

    title: model.title
    actions: [
        QvoIconButton {
            objectName: "pasteButton"
            iconName: "content_paste"
            toolTip: qsTr("Paste pairing link")
            onClicked: screen.model.pastePairingLink()
        },
        QvoIconButton {
            objectName: "rescanButton"
            visible: screen.model.lan
            enabled: !screen.model.scan.scanning
            iconName: "refresh"
            toolTip: qsTr("Rescan LAN")
            onClicked: screen.model.scan.scan()
        }
    ]

    Component.onCompleted: {
        model.appear();
        linkQuestionDialog.ask();
    }
    Component.onDestruction: model.leave()

    Shortcut {
        sequences: [StandardKey.Paste]
        enabled: screen.StackView.status === StackView.Active
        onActivated: screen.model.pastePairingLink()
    }

    Connections {
        target: screen.model

        function onMessage(text) {
            screen.showMessage(text);
        }

        function onWelcomed(client, hostName) {
            screen.welcomed(hostName);
        }

        function onLinkQuestionChanged() {
            linkQuestionDialog.ask();
        }
    }

    // A link opened from outside the app that names a host beyond the local network is only
    // followed once the user says so.
    QvoDialog {
        id: linkQuestionDialog
        objectName: "linkQuestionDialog"

        // The question stays as it was while the dialog closes after the answer.
        function ask() {
            if (screen.model.linkQuestion.length === 0)
                return;
            heading = screen.model.linkQuestion;
            open();
        }

        acceptText: qsTr("Connect")
        onAccepted: screen.model.answerLinkQuestion(true)
        onRejected: screen.model.answerLinkQuestion(false)

        QvoText {
            width: linkQuestionDialog.availableWidth
            text: qsTr("This link names a host outside your local network. Connecting tells that host this device's name.")
            color: QvoTheme.mutedText
            wrapMode: Text.Wrap
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SoftReconnectBanner {
            id: linkBanner
            objectName: "linkBanner"
            Layout.fillWidth: true
            visible: screen.model.hasClient && linkBanner.shown
            link: screen.model.link
        }

        Flickable {
            id: scroller

            // The manual card, once opened, scrolls up until its PIN field and Connect show, on a
            // short window too (a phone held sideways), following the card as it is laid out
            // until the user scrolls.
            property bool followManualCard: false

            function showManualCard() {
                const end = manualSection.mapToItem(content, 0, manualSection.height).y + content.y;
                contentY = Math.max(contentY, Math.min(end + 16 - height, contentHeight - height));
            }

            onContentHeightChanged: {
                if (followManualCard)
                    showManualCard();
            }
            onMovementStarted: followManualCard = false

            Connections {
                target: screen.model.form

                function onShownChanged() {
                    scroller.followManualCard = screen.model.form.shown;
                    if (scroller.followManualCard)
                        scroller.showManualCard();
                }
            }

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds

            // From about 900 wide: the camera on the left, the hosts found and the manual card
            // on the right, so all three show on a desktop's first screen.
            GridLayout {
                id: content

                readonly property real columnWidth: screen.wide ? (width - columnSpacing) / 2
                                                                : width

                width: Math.min(scroller.width - 40, screen.wide ? 1200 : 640)
                x: (scroller.width - width) / 2
                y: 20
                columns: screen.wide ? 2 : 1
                columnSpacing: 24
                rowSpacing: 16

                QvoText {
                    Layout.columnSpan: content.columns
                    Layout.fillWidth: true
                    text: screen.model.hint
                    color: QvoTheme.mutedText
                    wrapMode: Text.Wrap
                }

                ConnectCameraSection {
                    objectName: "cameraSection"
                    Layout.preferredWidth: content.columnWidth
                    Layout.alignment: Qt.AlignTop
                    camera: screen.model.camera
                }

                ColumnLayout {
                    Layout.preferredWidth: content.columnWidth
                    Layout.alignment: Qt.AlignTop
                    spacing: 16

                    ConnectErrorCard {
                        objectName: "errorCard"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: screen.model.errorText
                    }

                    ConnectDiscoverySection {
                        Layout.fillWidth: true
                        visible: screen.model.lan
                        scan: screen.model.scan
                    }

                    ConnectManualSection {
                        id: manualSection
                        Layout.fillWidth: true
                        form: screen.model.form
                    }
                }
            }
        }
    }
}
