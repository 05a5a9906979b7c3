import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qovara.Controller
import Qovara.Theme
import Qovara.Widgets

// Where a welcome leads until the layouts can be chosen: the host's name, the link's banner and
// a way to end the link. Back keeps the link and returns to the connect screen.
QvoPage {
    id: page

    required property ConnectScreenModel model
    required property string hostName

    title: qsTr("Connected")

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SoftReconnectBanner {
            Layout.fillWidth: true
            linkState: page.model.link.status
            reconnecting: page.model.link.reconnecting
            canRetry: page.model.link.canRetry
            onRetry: page.model.link.retry()
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 20
            spacing: 16

            QvoText {
                objectName: "connectedHost"
                Layout.fillWidth: true
                text: qsTr("Connected to %1").arg(page.hostName)
                font: QvoType.headline
                wrapMode: Text.Wrap
            }

            QvoFilledButton {
                objectName: "disconnectButton"
                text: qsTr("Disconnect")
                onClicked: {
                    page.model.endSession();
                    page.StackView.view.pop();
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }
    }
}
