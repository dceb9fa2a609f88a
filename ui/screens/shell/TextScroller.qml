import QtQuick
import QtQuick.Controls.Basic

// The flickable of one text area (set as its TextArea.flickable): it scrolls
// only while the text is longer than the room, and until then the wheel goes
// on to what lies under it. Its scroll bar is made the first time the text
// outgrows the room.
Flickable {
    id: scroller

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    interactive: contentHeight > height
    onInteractiveChanged: {
        if (interactive && !ScrollBar.vertical)
            ScrollBar.vertical = scrollBarComponent.createObject(scroller)
    }

    Component {
        id: scrollBarComponent
        ScrollBar {
            policy: ScrollBar.AsNeeded
        }
    }
}
