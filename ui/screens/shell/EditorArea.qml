import QtQuick
import QtQuick.Controls.Basic
import Korva

// A multi-line text area in the app's colours, without a background of its
// own (its box draws the focus ring). Tab and Shift+Tab move the focus on
// instead of typing a tab, so the keyboard never gets stuck in it.
TextArea {
    id: area

    color: Theme.ink
    placeholderTextColor: Theme.faint
    selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
    selectedTextColor: Theme.ink
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    background: null

    function passFocus(event, forward) {
        event.accepted = true
        const next = area.nextItemInFocusChain(forward)
        if (next && next !== area)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    Keys.onTabPressed: event => area.passFocus(event, true)
    Keys.onBacktabPressed: event => area.passFocus(event, false)
}
