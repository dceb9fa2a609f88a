import QtQuick
import QtQuick.Controls.Basic
import Korva

// One half of a stepper: a square "−" or "+" on the second surface.
AbstractButton {
    id: control

    property string title

    implicitWidth: 40
    implicitHeight: 32
    focusPolicy: Qt.TabFocus
    opacity: enabled ? (down ? 0.6 : 1) : 0.35
    autoRepeat: true

    contentItem: Text {
        text: control.title
        color: Theme.ink
        font.pointSize: Theme.pt(17)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        color: Theme.surface2
        radius: 8
        border.width: control.visualFocus ? 1 : 0
        border.color: Theme.ink
    }
    Accessible.name: title === "+" ? "加一" : "减一"
}
