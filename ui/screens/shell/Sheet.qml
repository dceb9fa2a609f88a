import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// A modal panel that slides over the screen from below; Esc or a click on
// the dimmed screen above it closes it, but a click does not while the
// sheet's form has unsaved edits. Content goes in as children.
Popup {
    id: sheet

    // How much of the screen stays visible above the panel.
    property real topGap: 40
    // A sheet that edits something gives its fields as one text; while it
    // differs from what it was when the sheet opened, the edits are unsaved.
    property string formState: ""
    property string openedFormState: ""
    readonly property bool hasUnsavedEdits: formState !== openedFormState

    parent: T.Overlay.overlay
    // On a wide window the form stays a centred column of reading width.
    x: parent ? (parent.width - width) / 2 : 0
    y: topGap
    width: parent ? Math.min(parent.width, 760) : 0
    height: parent ? parent.height - topGap : 0
    modal: true
    focus: true
    closePolicy: hasUnsavedEdits ? Popup.CloseOnEscape
                                 : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: openedFormState = formState
    padding: 16

    background: Rectangle {
        color: Theme.bg
        radius: Theme.radius
        // Square off the bottom corners; only the top edge is rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.radius
            color: Theme.bg
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: Theme.line
        }
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; to: sheet.topGap; duration: 180; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 150; easing.type: Easing.InCubic }
    }
}
