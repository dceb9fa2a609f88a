import QtQuick
import QtQuick.Controls.Basic

// A raised card: its content with 16 points of padding on the surface colour,
// clipped to the card radius.
Pane {
    padding: 16
    clip: true
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radius
    }
}
