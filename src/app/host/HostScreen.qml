import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// The host role. While this page exists the computer is a host: the model starts its session
// when the page is made and stops it when the page goes away, so going back stops hosting. From
// about 900 wide the page has two columns, pairing on the left and readiness and the connected
// controllers on the right, so a host operator sees who joined without scrolling.
QvoPage {
    id: host

    required property HostScreenModel model
    // A phone held sideways: one column, the QR code and the PIN side by side at the top.
    readonly property bool shortLandscape: height < 600 && width > height

    title: model.title
    actions: [
        QvoIconButton {
            objectName: "refreshButton"
            iconName: "refresh"
            toolTip: qsTr("Refresh networks")
            onClicked: host.model.refresh()
        }
    ]

    Component.onCompleted: model.appear()
    Component.onDestruction: model.leave()

    Connections {
        target: host.model

        function onMessage(text) {
            host.showMessage(text);
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 520)
        visible: host.model.errorText.length > 0
        spacing: 16

        QvoText {
            objectName: "startError"
            width: parent.width
            text: host.model.errorText
            color: QvoTheme.error
            font: QvoType.bodyLarge
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        QvoButton {
            objectName: "retryStartButton"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "refresh"
            text: qsTr("Try again")
            onClicked: host.model.retryStart()
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: running
        running: !host.model.running && host.model.errorText.length === 0
    }

    Flickable {
        id: scroller
        objectName: "hostScroller"
        anchors.fill: parent
        visible: host.model.running && host.model.errorText.length === 0
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        GridLayout {
            id: content

            readonly property real columnWidth: columns === 2 ? (width - columnSpacing) / 2 : width

            width: Math.min(scroller.width - 32, host.wide ? 1200 : 640)
            x: (scroller.width - width) / 2
            y: 16
            columns: host.wide && !host.shortLandscape ? 2 : 1
            columnSpacing: 24
            rowSpacing: 20

            HostPinGuessingBanner {
                objectName: "pinGuessingBanner"
                Layout.columnSpan: content.columns
                Layout.fillWidth: true
                warning: host.model.pinGuessing
            }

            HostHeroCard {
                objectName: "heroCard"
                Layout.preferredWidth: content.columnWidth
                Layout.alignment: Qt.AlignTop
                compact: host.shortLandscape
                pairing: host.model.pairing
                manual: host.model.manual
            }

            ColumnLayout {
                Layout.preferredWidth: content.columnWidth
                Layout.alignment: Qt.AlignTop
                spacing: 20

                HostReadinessPanel {
                    objectName: "readinessPanel"
                    Layout.fillWidth: true
                    visible: host.model.readiness.probed
                    readiness: host.model.readiness
                }

                HostControllersSection {
                    Layout.fillWidth: true
                    joined: host.model.controllers
                }
            }
        }
    }
}
