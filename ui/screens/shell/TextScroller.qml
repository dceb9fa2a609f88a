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
    // Not while the area is still being laid out (no height yet): its text
    // would seem longer than the room, and the bar be made at every start.
    interactive: height > 0 && contentHeight > height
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
