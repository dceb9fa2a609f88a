import QtQuick
import QtQuick.Controls.Basic
import Korva

// A single-line text field on the second surface.
TextField {
    id: field

    property real fontSize: 14
    property real cornerRadius: 10

    color: Theme.ink
    placeholderTextColor: Theme.faint
    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
    selectedTextColor: Theme.ink
    font.pointSize: Theme.pt(fontSize)
    selectByMouse: true
    padding: 10
    leftPadding: 12
    rightPadding: 12

    background: Rectangle {
        color: Theme.surface2
        radius: field.cornerRadius
        border.width: field.activeFocus ? 1 : 0
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
    }
}
