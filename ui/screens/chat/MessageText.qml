import QtQuick
import Korva

// A message's text, selectable and copyable. It is drawn as plain Texts,
// which lay out far faster than an editor while a long conversation
// scrolls past: one per block of a few thousand characters, so that a long
// answer growing at its end lays out only its last block (a short text is
// one block), and only the blocks in sight or near it hold their text; the
// others keep just their size. The first press on it puts a read-only
// TextEdit with the whole text in its place and selects with the drag that
// press starts. From then on the editor takes its own presses, double-clicks
// and keys (Ctrl+C, select all).
FocusScope {
    id: box

    property string text

    // The editor, once the text has been pressed (null before). Untyped: a
    // Loader hands its item out as a bare QObject.
    readonly property var editor: editorLoader.item

    // The widest block's natural width.
    property real widest: 0

    // The width the blocks wrap at: the widest the box may become. It does
    // not follow the box's own width, which its layout sets a frame late
    // (and which follows the natural width until then): a long text arriving
    // at once would lay out every block at a passing width first.
    property real wrapWidth: width

    readonly property int textPixelSize: 15

    // The part of the box a person can see, in its own coordinates (all of
    // it unless told), as a top and a height: scrolling moves the top alone.
    // Blocks within `sightMargin` of it are laid out too, so that a short
    // scroll finds them ready.
    property real sightTop: 0
    property real sightHeight: Infinity
    readonly property real sightMargin: 600

    onSightTopChanged: updateSight(true)
    onSightHeightChanged: updateSight(true)

    // The blocks laid out: the rows from `x` up to, not including, `y`. At
    // first the top block only, if the box's top is within reach.
    property point shownRows: Qt.point(0, sees(0, 0) ? 1 : 0)
    // Whether the sight reaches the last block. Then the last
    // `endRowsInSight` blocks are laid out as soon as they are made: a
    // growing answer that the list follows adds a few blocks a frame, and
    // the list then shows its end.
    property bool followsEnd: sees(0, 0)
    readonly property int endRowsInSight: 2

    function sees(top, bottom) {
        return bottom >= sightTop - sightMargin && top <= sightTop + sightHeight + sightMargin
    }

    // The first of the rows `from` to `to` whose block passes, else `to`;
    // every block below one that passes passes too.
    function firstRow(from, to, passes) {
        while (from < to) {
            const middle = (from + to) >> 1
            if (passes(blockRepeater.itemAt(middle)))
                to = middle
            else
                from = middle + 1
        }
        return from
    }

    // When the sight has not moved but the blocks have (they grew, or new
    // ones were placed), the sight is about to follow them: the blocks below
    // it stay as they are until it has.
    function updateSight(sightMoved) {
        const count = blockRepeater.count
        // New blocks wait at the top until the column places them below
        // the others.
        const placed = count === 0 ? 0 : firstRow(1, count, block => !block || block.y === 0)
        const top = sightTop - sightMargin
        const bottom = sightTop + sightHeight + sightMargin
        const from = firstRow(0, placed, block => block.y + block.height >= top)
        let to = firstRow(from, placed, block => block.y > bottom)
        if (sightMoved)
            followsEnd = to === count && (from < count || sees(0, 0))
        else if (from < shownRows.y)
            to = Math.max(to, shownRows.y)
        if (from !== shownRows.x || to !== shownRows.y)
            shownRows = Qt.point(from, to)
    }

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

    Timer {
        id: resized
        interval: 0
        onTriggered: {
            for (let i = 0; i < blockRepeater.count; ++i) {
                const block = blockRepeater.itemAt(i)
                if (!block.inSight)
                    block.measure()
            }
        }
    }

    // Places the blocks now rather than before the next frame, so that the
    // box's height is known at once.
    function layoutNow() {
        blockColumn.forceLayout()
    }

    function measureWidest() {
        let widest = 0
        for (let i = 0; i < blockRepeater.count; ++i) {
            const block = blockRepeater.itemAt(i)
            if (block)
                widest = Math.max(widest, block.measured.width)
        }
        box.widest = widest
    }

    // What the editor was last given. A growing answer then hands it only
    // its new end: the editor lays out its last block again, not the whole
    // text, and a selection made while the answer streams stays. Any other
    // change replaces its text.
    property string editorText: ""
    onTextChanged: {
        const editor = editorLoader.item
        if (!editor)
            return
        if (text.length > editorText.length && text.startsWith(editorText))
            editor.insert(editor.length, text.slice(editorText.length))
        else
            editor.text = text
        editorText = text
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
        objectName: "messageBlocks"
        width: box.wrapWidth
        visible: !editorLoader.active

        Repeater {
            id: blockRepeater
            model: TextBlocks {
                text: box.text
            }
            onItemRemoved: remeasure.start()

            delegate: Text {
                id: block
                objectName: "messageBlock"
                required property int index
                required property string blockText
                // Out of sight a block shows no text and keeps only its size:
                // the glyphs of a long answer's every block would weigh many
                // times the text. (While the repeater makes added blocks,
                // its count is already the new one.)
                readonly property bool inSight: index >= box.shownRows.x && index < box.shownRows.y
                                                || box.followsEnd && index >= blockRepeater.count - box.endRowsInSight
                // Its natural width and its height, from its last layout or
                // measured while out of sight.
                property size measured

                width: blockColumn.width
                height: measured.height
                text: inSight ? blockText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // Blocks may be wider than a short text's box: their lines start at its left.
                horizontalAlignment: Text.AlignLeft
                color: Theme.ink
                font.pixelSize: box.textPixelSize

                function measure() {
                    measured = inSight ? Qt.size(implicitWidth, implicitHeight) : box.sizeOf(blockText)
                }

                // Measured once made, and again when the text changes.
                property bool made: false

                Component.onCompleted: {
                    made = true
                    measure()
                }
                onBlockTextChanged: if (made && !inSight) measure()
                onImplicitWidthChanged: if (inSight) measure()
                onImplicitHeightChanged: if (inSight) measure()
                onMeasuredChanged: box.blockWidthChanged(measured.width)
            }
        }

        onPositioningComplete: box.updateSight(false)
        // Once the width has settled, the blocks out of sight measure again.
        onWidthChanged: resized.restart()
    }

    // Lays out a block out of sight to size it, and lets the layout go.
    Text {
        id: measurer
        visible: false
        width: blockColumn.width
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: box.textPixelSize
    }

    function sizeOf(text) {
        measurer.text = text
        const size = Qt.size(measurer.implicitWidth, measurer.implicitHeight)
        measurer.text = ""
        return size
    }

    Loader {
        id: editorLoader
        width: box.width
        active: false
        sourceComponent: TextEdit {
            id: textEdit
            objectName: "messageEditor"
            focus: true
            Component.onCompleted: {
                textEdit.text = box.text
                box.editorText = box.text
            }
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            persistentSelection: false
            color: Theme.ink
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
            selectedTextColor: Theme.ink
            font.pixelSize: box.textPixelSize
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
