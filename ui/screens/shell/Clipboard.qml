pragma Singleton
import QtQuick

// The system clipboard. Quick has no clipboard type of its own, so an
// off-screen text edit does the copying.
Item {
    visible: false

    function copy(text) {
        buffer.text = text
        buffer.selectAll()
        buffer.copy()
        buffer.text = ""
    }

    // The clipboard's plain text, or "" when it holds none.
    function text() {
        buffer.text = ""
        buffer.paste()
        const pasted = buffer.text
        buffer.text = ""
        return pasted
    }

    TextEdit {
        id: buffer
        textFormat: TextEdit.PlainText
    }
}
