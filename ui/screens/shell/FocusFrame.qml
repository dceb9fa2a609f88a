import QtQuick
import Korva

// The box of a text field: the second surface, with the accent ring while
// the field has the keyboard.
Rectangle {
    property bool active: false

    color: Theme.surface2
    border.width: active ? 1 : 0
    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
}
