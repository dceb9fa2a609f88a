import QtQuick
import QtQuick.Controls.Basic
import Korva

// The chat tab: the current conversation as bubbles, its header, the error
// line and the input bar. Everything shown comes from the app model; the
// typed text and the picked attachments live only while the tab is shown.
Rectangle {
    id: root

    required property AppModel model
    property string input: ""
    readonly property alias attachmentDraft: chatDraft
    readonly property alias messageList: messages

    readonly property bool canSend: !model.isStreaming && (input.length > 0 || !chatDraft.isEmpty)

    color: Theme.bg

    AttachmentDraft {
        id: chatDraft
    }

    // Empties the field only when the text has been taken; with attachments
    // but no text, or without a key, the draft and the text stay as they are.
    function send() {
        if (!canSend)
            return
        if (model.sendDraft(input, chatDraft))
            input = ""
    }

    // On the desktop the field is ready to type into when the tab opens.
    Component.onCompleted: field.textArea.forceActiveFocus()

    ChatHeader {
        id: header
        objectName: "chatHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: root.model.currentTitle
        modeLabel: root.model.currentModeLabel
        messageCount: root.model.currentMessageCount
        isStreaming: root.model.isStreaming
        onStopRequested: root.model.stop()
        onRegenerateRequested: root.model.regenerate()
    }

    ListView {
        id: messages
        objectName: "messageList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: notices.top
        clip: true
        // None until the conversations are read: a screen made ahead of
        // them makes its rows once, for the conversation it will show.
        model: root.model.isBootstrapped ? root.model.messages : null
        spacing: 12
        leftMargin: 16
        rightMargin: 16
        topMargin: 14
        bottomMargin: 14
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true

        // The scroll bar is made the first time the list is longer than the
        // view (a new conversation has nothing to scroll), checked once the
        // extent settles (holdSoon): while the screen is made its height may
        // still be none.
        function makeScrollBarWhenScrollable() {
            if (height > 0 && contentHeight > height && !ScrollBar.vertical)
                ScrollBar.vertical = scrollBarComponent.createObject(messages)
        }
        Component {
            id: scrollBarComponent
            ScrollBar {
                id: scrollBar
                policy: ScrollBar.AsNeeded
                contentItem: Rectangle {
                    implicitWidth: 4
                    radius: 2
                    color: Theme.faint
                    opacity: scrollBar.size < 1 && (scrollBar.active || scrollBar.hovered) ? 0.7 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                }
            }
        }

        // Rows come from their file the first time the conversation shown
        // has a message: a new conversation's first frame loads none of a
        // row's types (its text, its read-aloud button).
        delegate: rowComponent
        property Component rowComponent: null
        readonly property bool hasRows: root.model.currentMessageCount > 0
        onHasRowsChanged: makeRowsWhenNeeded()
        Component.onCompleted: makeRowsWhenNeeded()
        function makeRowsWhenNeeded() {
            if (hasRows && !rowComponent)
                rowComponent = Qt.createComponent("MessageRow.qml")
        }

        header: Item {
            width: messages.width - messages.leftMargin - messages.rightMargin
            height: emptyHint.visible ? emptyHint.implicitHeight + 48 : 0

            Column {
                id: emptyHint
                objectName: "emptyHint"
                visible: root.model.isBootstrapped && root.model.currentMessageCount === 0
                width: parent.width
                y: 24
                spacing: 8

                Text {
                    text: "从一句话开始"
                    color: Theme.ink
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    text: "把要改的段落贴进来，或者只说你要写什么。历史存在本机，不上传。"
                    color: Theme.dim
                    font.pointSize: Theme.pt(13.5)
                    wrapMode: Text.Wrap
                }
            }
        }

        // Made while an answer streams.
        footer: root.model.isStreaming ? progressFooter : null
        Component {
            id: progressFooter
            Item {
                width: messages.width - messages.leftMargin - messages.rightMargin
                height: progressRow.implicitHeight + 12

                Row {
                    id: progressRow
                    objectName: "progressRow"
                    x: 4
                    y: 12
                    spacing: 6

                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        scale: 0.7
                        color: Theme.dim
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "正在写…"
                        color: Theme.faint
                        font.pixelSize: 12
                    }
                }
            }
        }

        // A new message (or another conversation) brings the last row into
        // view.
        onCountChanged: scrollSoon.restart()
        // Once the new row is laid out, on the next turn of the event loop.
        Timer {
            id: scrollSoon
            interval: 0
            onTriggered: messages.scrollToLast()
        }

        // A list read to its end stays at its end: as rows learn their
        // real height, as an answer grows, when the window is resized and
        // when the screen is shown again. Scrolling away from the end (by
        // wheel, drag, the bar or the keys) lets go of it; coming back to
        // the end takes it up again.
        property bool keepsEnd: true
        // Where contentY rests at either end; the margins are part of the
        // scrolled area, which positionViewAtEnd() leaves out.
        function endY() {
            return Math.max(originY - topMargin, originY + contentHeight + bottomMargin - height)
        }

        onContentYChanged: if (!gliding) keepsEnd = contentY >= endY() - 1
        onHeightChanged: holdSoon.restart()
        onContentHeightChanged: holdSoon.restart()
        onOriginYChanged: holdSoon.restart()
        onVisibleChanged: if (visible) holdSoon.restart()
        onMovementEnded: holdSoon.restart()
        // The extent settles within a layout pass: place the list after it.
        Timer {
            id: holdSoon
            interval: 0
            onTriggered: {
                messages.makeScrollBarWhenScrollable()
                messages.holdEnd()
            }
        }

        function holdEnd() {
            if (!keepsEnd || count === 0 || moving || (ScrollBar.vertical && ScrollBar.vertical.pressed) || gliding)
                return
            // Far from the end, the list lays out its last rows first; a
            // jump of contentY alone would make every row on the way.
            if (!itemAtIndex(count - 1))
                positionViewAtEnd()
            contentY = endY()
        }

        property real scrollFrom: 0
        property bool animateScroll: false
        // While the list glides to a new last row, the steps on the way
        // do not let go of the end.
        property bool gliding: false

        // The conversation on screen and its length when last placed.
        property string shownId: ""
        property int shownCount: 0

        function scrollToLast() {
            // Messages added to the conversation on screen glide into
            // view; another conversation, or one shown again, jumps.
            animateScroll = visible && root.model.currentId === shownId && count > shownCount && !gliding
            shownId = root.model.currentId
            shownCount = count
            if (count === 0)
                return
            scrollFrom = contentY
            scrollAnimation.stop()
            gliding = false
            keepsEnd = true
            holdEnd()
            settleTimer.restart()
        }

        // Rows learn their height only once laid out, which moves the end:
        // place the list again once they have, then glide there.
        Timer {
            id: settleTimer
            interval: 30
            onTriggered: {
                messages.holdEnd()
                const to = messages.contentY
                const distance = to - messages.scrollFrom
                if (!messages.animateScroll || Math.abs(distance) < 1)
                    return
                // A long way is jumped but for its last screen: gliding past
                // thousands of rows would lay out every one of them.
                const far = Math.abs(distance) > 2 * messages.height
                scrollAnimation.from = far ? to - Math.sign(distance) * messages.height : messages.scrollFrom
                scrollAnimation.to = to
                messages.gliding = true
                scrollAnimation.restart()
            }
        }

        NumberAnimation {
            id: scrollAnimation
            target: messages
            property: "contentY"
            duration: 250
            easing.type: Easing.InOutQuad
            // Rows may have grown meanwhile.
            onFinished: {
                messages.gliding = false
                messages.keepsEnd = true
                messages.holdEnd()
            }
        }
    }

    // What went wrong, over the input bar; the error line is made only
    // while there is an error (a hidden text still loads its font).
    Column {
        id: notices
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: inputBox.top
        leftPadding: 16
        rightPadding: 16
        spacing: 6
        bottomPadding: problemLines.visible || errorLoader.visible ? 6 : 0

        StoreProblemLines {
            id: problemLines
            width: parent.width - 32
            model: root.model
        }

        Loader {
            id: errorLoader
            width: parent.width - 32
            active: root.model.errorText !== ""
            visible: active
            sourceComponent: Text {
                objectName: "errorLine"
                text: root.model.errorText
                color: Theme.danger
                font.pointSize: Theme.pt(12.5)
                wrapMode: Text.Wrap
            }
        }
    }

    Rectangle {
        id: inputBox
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: inputBar.height + 18
        color: Theme.bg

        Column {
            id: inputBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 8
            spacing: 8

            AttachmentPicker {
                id: picker
                objectName: "attachmentPicker"
                width: parent.width
                draft: chatDraft
            }

            ModeChips {
                objectName: "modeChips"
                width: parent.width
                selectedMode: root.model.currentMode
                onModeChosen: mode => root.model.setCurrentMode(mode)
            }

            Item {
                width: parent.width
                height: Math.max(field.height, sendButton.height)

                ChatInputField {
                    id: field
                    objectName: "inputField"
                    anchors.left: parent.left
                    anchors.right: sendButton.left
                    anchors.rightMargin: 8
                    anchors.bottom: parent.bottom
                    text: root.input
                    onTextChanged: root.input = text
                    onSubmitRequested: root.send()
                }

                SendButton {
                    id: sendButton
                    objectName: "sendButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    hasText: root.input.length > 0
                    enabled: root.canSend
                    onClicked: root.send()
                }
            }
        }
    }
}
