import QtQuick
import QtQuick.Layouts
import Qovara.Theme
import Qovara.Widgets

// Why the last step failed, in the theme's error colour.
QvoCard {
    id: card

    property string text

    RowLayout {
        width: parent.width
        spacing: 12

        QvoIcon {
            name: "error_outline"
            color: QvoTheme.error
        }

        QvoText {
            objectName: "errorText"
            Layout.fillWidth: true
            text: card.text
            color: QvoTheme.error
            wrapMode: Text.Wrap
        }
    }
}
