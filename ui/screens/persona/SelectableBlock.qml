import QtQuick
import Korva

// A block of text to read and copy from: selectable, on the second surface.
Rectangle {
    id: block

    property alias text: edit.text
    property real fontSize: 11.5
    property color textColor: Theme.dim

    implicitHeight: edit.implicitHeight + 20
    color: Theme.surface2
    radius: 10

    TextEdit {
        id: edit
        x: 10
        y: 10
        width: parent.width - 20
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: block.textColor
        selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
        selectedTextColor: Theme.ink
        font.pointSize: Theme.pt(block.fontSize)
    }
}
