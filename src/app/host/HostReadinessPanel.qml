import QtQuick
import QtQuick.Layouts
import Qovara.Host
import Qovara.Theme
import Qovara.Widgets

// Whether the system lets the app inject input: a chip for the whole, then one entry per item
// with a dot in its level's colour, and "Open settings" where a blocked item can be fixed there.
ColumnLayout {
    id: panel

    required property HostReadinessSection readiness

    spacing: 10

    RowLayout {
        Layout.fillWidth: true

        QvoText {
            Layout.fillWidth: true
            text: qsTr("Host readiness")
            font: QvoType.titleMedium
        }

        QvoStatusChip {
            label: panel.readiness.chip
            ok: panel.readiness.inputReady
        }
    }

    QvoCard {
        Layout.fillWidth: true
        padding: 4

        ColumnLayout {
            width: parent.width
            spacing: 0

            Repeater {
                model: panel.readiness.items

                ColumnLayout {
                    id: entry

                    required property int index
                    required property string title
                    required property string detail
                    required property color levelColor
                    required property bool showAction

                    Layout.fillWidth: true
                    spacing: 0

                    QvoDivider {
                        Layout.fillWidth: true
                        visible: entry.index > 0
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.margins: 12
                        spacing: 12

                        Rectangle {
                            objectName: "levelDot"
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 5
                            implicitWidth: 10
                            implicitHeight: 10
                            radius: 5
                            color: entry.levelColor
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4

                            QvoText {
                                Layout.fillWidth: true
                                text: entry.title
                                font: QvoType.titleSmall
                                wrapMode: Text.Wrap
                            }

                            QvoText {
                                Layout.fillWidth: true
                                text: entry.detail
                                color: QvoTheme.mutedText
                                font: QvoType.bodySmall
                                wrapMode: Text.Wrap
                            }

                            QvoButton {
                                objectName: "openSettingsButton"
                                outlined: true
                                Layout.topMargin: 6
                                visible: entry.showAction
                                iconName: "open_in_new"
                                text: qsTr("Open settings")
                                verticalPadding: 10
                                onClicked: panel.readiness.openSettings(entry.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
