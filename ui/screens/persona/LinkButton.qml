import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// A plain button: its text, with an optional symbol in front, in one colour
// and without a background.
AbstractButton {
    id: control

    property string title
    property string symbol: ""
    property color tint: Theme.accent
    property real fontSize: 14
    property int fontWeight: Font.Normal

    padding: 2
    opacity: enabled ? (down ? 0.6 : 1) : 0.4
    focusPolicy: Qt.TabFocus

    contentItem: RowLayout {
        spacing: 4
        SymbolIcon {
            visible: control.symbol !== ""
            name: control.symbol
            size: control.fontSize - 1
            color: control.tint
            weight: Font.DemiBold
        }
        Text {
            text: control.title
            color: control.tint
            font.pointSize: Theme.pt(control.fontSize)
            font.weight: control.fontWeight
        }
    }

    background: Rectangle {
        color: "transparent"
        radius: 6
        border.width: control.visualFocus ? 1 : 0
        border.color: Theme.ink
    }

    Accessible.name: title
}
