import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The full-width pill both button styles share; they differ only in size,
// weight, padding and colours.
AbstractButton {
    id: control

    property string title
    property color fill
    property color ink
    property int fontWeight: Font.Normal
    property real fontSize: 15
    // A hairline around the pill, for a pill on a surface of its own colour.
    property color outline: "transparent"

    Layout.fillWidth: true
    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    leftPadding: 16
    rightPadding: 16
    opacity: enabled ? (down ? 0.75 : 1) : 0.4
    focusPolicy: Qt.TabFocus

    contentItem: Text {
        id: label
        text: control.title
        color: control.ink
        font.pixelSize: control.fontSize
        font.weight: control.fontWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        color: control.fill
        radius: height / 2
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.ink : control.outline
    }

    Accessible.name: title
}
