import QtQuick

// One message as a bubble: the user's on the right, everything else on the
// left. The text is selectable; a growing answer is redrawn at most once a
// frame, not once per streamed piece. The list reuses rows: a row handed
// another message drops what it showed for the last one (pending text,
// selection, speech).
Item {
    id: row

    required property int index
    required property string role
    required property string text
    required property var attachments
    required property bool hasAttachments
    required property url attachmentFolder

    // The list's width within its margins.
    width: ListView.view ? ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin : 0

    readonly property bool isUser: role === "user"
    readonly property real maxBubbleWidth: Math.max(0, width - 40)
    readonly property real maxTextWidth: Math.max(0, maxBubbleWidth - 28)

    // What the bubble shows; catches up with `text` once a frame.
    property string shownText
    Component.onCompleted: showNow()
    onTextChanged: if (!refresh.running) refresh.start()

    ListView.onPooled: forget()
    ListView.onReused: {
        forget()
        showNow()
    }

    // A row made or reused knows its height at once: the list then makes
    // only the rows that fill the view, not every row that would at no height.
    function showNow() {
        shownText = text
        messageText.layoutNow()
        content.forceLayout()
    }

    function forget() {
        refresh.stop()
        messageText.release()
        if (readAloud.controller.isSpeaking)
            readAloud.controller.stop()
    }

    Timer {
        id: refresh
        interval: 16
        onTriggered: row.shownText = row.text
    }

    implicitHeight: bubble.height

    Rectangle {
        id: bubble
        objectName: "bubble"
        x: row.isUser ? row.width - width : 0
        width: Math.min(row.maxBubbleWidth, content.implicitWidth + 28)
        height: content.implicitHeight + 22
        radius: Theme.radius
        color: row.isUser ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.16)
                          : Theme.surface

        Column {
            id: content
            x: 14
            y: 11
            width: bubble.width - 28
            spacing: 4

            MessageText {
                id: messageText
                objectName: "messageText"
                width: Math.min(implicitWidth, row.maxTextWidth)
                wrapWidth: row.maxTextWidth
                text: row.shownText
                visible: text !== ""
                // What of the list is in sight, in the text's coordinates.
                readonly property real topInList: row.y + content.y + y
                sightTop: row.ListView.view ? row.ListView.view.contentY - topInList : 0
                sightHeight: row.ListView.view ? row.ListView.view.height : Infinity
            }

            AttachmentStrip {
                objectName: "messageAttachments"
                width: Math.min(implicitWidth, row.maxTextWidth)
                visible: row.hasAttachments
                attachments: row.attachments
                folder: row.attachmentFolder
            }

            // The read-aloud button, 2 further down.
            Item {
                visible: row.role === "assistant" && row.shownText !== ""
                width: readAloud.implicitWidth
                height: readAloud.implicitHeight + 2

                ReadAloudButton {
                    id: readAloud
                    objectName: "readAloudButton"
                    y: 2
                    text: row.shownText
                    tint: Theme.faint
                }
            }
        }
    }
}
