import QtQuick
import Korva

// A message's text, selectable and copyable. It is drawn as plain Texts,
// which lay out far faster than an editor while a long conversation
// scrolls past: one per block of a few thousand characters, so that a long
// answer growing at its end lays out only its last block (a short text is
// one block). The first press on it puts a read-only TextEdit with the whole
// text in its place and selects with the drag that press starts. From then
// on the editor takes its own presses, double-clicks and keys (Ctrl+C,
// select all).
FocusScope {
    id: box

    property string text

    // The editor, once the text has been pressed (null before). Untyped: a
    // Loader hands its item out as a bare QObject.
    readonly property var editor: editorLoader.item

    // The widest block's natural width.
    property real widest: 0

    implicitWidth: widest
    implicitHeight: blockColumn.implicitHeight

    // A block growing wider widens the box at once; anything narrower
    // measures all blocks again, once.
    function blockWidthChanged(width) {
        if (width >= widest)
            widest = width
        else
            remeasure.start()
    }

    Timer {
        id: remeasure
        interval: 0
        onTriggered: box.measureWidest()
    }

    function measureWidest() {
        let widest = 0
        for (let i = 0; i < blockRepeater.count; ++i) {
            const block = blockRepeater.itemAt(i)
            if (block)
                widest = Math.max(widest, block.implicitWidth)
        }
        box.widest = widest
    }

    // Back to plain text: no editor, no selection.
    function release() {
        editorLoader.active = false
        pressArea.handedOver = false
    }

    function selectAll() {
        editorLoader.active = true
        box.editor.selectAll()
    }

    // Sizes the box in both states, so the bubble keeps its size when the
    // editor takes over.
    Column {
        id: blockColumn
        width: box.width
        visible: !editorLoader.active

        Repeater {
            id: blockRepeater
            model: TextBlocks {
                text: box.text
            }
            onItemRemoved: remeasure.start()

            delegate: Text {
                objectName: "messageBlock"
                required property string blockText
                width: blockColumn.width
                text: blockText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.ink
                font.pixelSize: 15
                Component.onCompleted: box.blockWidthChanged(implicitWidth)
                onImplicitWidthChanged: box.blockWidthChanged(implicitWidth)
            }
        }
    }

    Loader {
        id: editorLoader
        width: box.width
        active: false
        sourceComponent: TextEdit {
            objectName: "messageEditor"
            focus: true
            text: box.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            persistentSelection: false
            color: Theme.ink
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
            selectedTextColor: Theme.ink
            font.pixelSize: 15
        }
    }

    // Takes the first press only: it makes the editor and selects from the
    // press to the pointer until release, keeping the list from flicking as
    // the editor itself would. Wheel events pass on to the list.
    MouseArea {
        id: pressArea

        property bool handedOver: false

        anchors.fill: parent
        enabled: !handedOver
        preventStealing: true
        cursorShape: Qt.IBeamCursor

        onPressed: mouse => {
            editorLoader.active = true
            const editor = editorLoader.item
            editor.forceActiveFocus(Qt.MouseFocusReason)
            editor.cursorPosition = editor.positionAt(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            const editor = editorLoader.item
            if (editor)
                editor.moveCursorSelection(editor.positionAt(mouse.x, mouse.y), TextEdit.SelectCharacters)
        }
        onReleased: handedOver = true
        onCanceled: handedOver = true
    }
}
