import QtQuick
import QtQuick.Templates as T

// A plain button: its coloured label, nothing around it.
T.AbstractButton {
    id: control

    property string title
    property color tint: Theme.accent
    property real fontSize: 13
    property int fontWeight: Font.Medium

    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    padding: 4
    focusPolicy: Qt.TabFocus
    opacity: enabled ? (down ? 0.6 : 1) : 0.4
    Accessible.name: title

    background: Rectangle {
        color: "transparent"
        radius: 6
        border.width: control.visualFocus ? 1 : 0
        border.color: control.tint
    }
    contentItem: Text {
        id: label
        text: control.title
        color: control.tint
        font.pointSize: Theme.pt(control.fontSize)
        font.weight: control.fontWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
