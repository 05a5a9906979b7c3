import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T
import Qovara.Widgets

// A list row with a radio button: `text` as title, `subtitle` below. Rows with one parent are
// exclusive.
T.RadioDelegate {
    id: control

    property string subtitle

    focusPolicy: Qt.StrongFocus
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    leftPadding: indicator.width + 20
    spacing: 2
    Keys.onReturnPressed: select()
    Keys.onEnterPressed: select()

    // Enter and Return choose the row as Space does.
    function select() {
        if (!checked) {
            toggle();
            toggled();
        }
        clicked();
    }

    indicator: RadioIndicator {
        x: 4
        y: (control.height - height) / 2
        control: control
    }

    contentItem: QvoRowLabel {
        spacing: control.spacing
        text: control.text
        subtitle: control.subtitle
    }

    background: QvoRowHighlight {
        control: control
    }

    QvoFocusRing {
        control: control
    }
}
