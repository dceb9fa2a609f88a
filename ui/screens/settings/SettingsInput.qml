import QtQuick
import QtQuick.Controls.Basic

// A single-line field of the settings screen on the second surface colour.
TextField {
    color: Theme.ink
    placeholderTextColor: Theme.faint
    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
    selectedTextColor: Theme.ink
    font.pixelSize: 14
    padding: 10
    selectByMouse: true
    background: Rectangle {
        color: Theme.surface2
        radius: 10
        border.width: parent.activeFocus ? 1 : 0
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
    }
}
