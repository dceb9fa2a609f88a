pragma Singleton
import QtQuick

// The one standing offer to take a deletion back, shown by the UndoBar. A
// new deletion replaces the offer; it lapses after `lifetimeMs`, when it is
// taken, or when the object that can put the record back goes away.
QtObject {
    property int lifetimeMs: 8000

    // What was deleted, as the person knows it.
    property string title: ""
    // Puts the deleted record back.
    property var action: null
    // The store or model that action calls; null once it is gone.
    property QtObject owner: null
    // Counts offers, so the bar restarts its time for each one.
    property int serial: 0

    readonly property bool offered: action !== null && owner !== null

    function offer(deletedTitle, undoAction, actionOwner) {
        title = deletedTitle
        action = undoAction
        owner = actionOwner
        ++serial
    }

    function dismiss() {
        title = ""
        action = null
        owner = null
    }

    // Runs the offered undo once; false when there was none.
    function take() {
        if (!offered)
            return false
        const undo = action
        dismiss()
        undo()
        return true
    }
}
