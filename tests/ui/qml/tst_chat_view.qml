import QtQuick
import QtQuick.Controls.Basic
import QtTest
import "../qml-shared"
import Korva

// The chat screen over a real app model that answers from the fake service.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: chatComponent
        ChatView {
            anchors.fill: parent
        }
    }

    Component {
        id: tabsComponent
        MainTabView {
            anchors.fill: parent
        }
    }

    ScreenTestCase {
        id: test
        name: "ChatView"
        when: windowShown

        function makeChat(messages, mode, withKey) {
            const model = backend.newModel(messages || [], mode || "normal",
                                           withKey === undefined ? true : withKey)
            const chat = createTemporaryObject(chatComponent, root, { model: model })
            verify(chat)
            waitForRendering(chat)
            return chat
        }

        // Types at the end of the field, as an input method would.
        function type(chat, text) {
            const field = part(chat, "chatInput")
            mouseClick(field)
            field.insert(field.length, text)
        }

        function children(item) {
            const list = []
            for (let i = 0; i < item.children.length; ++i)
                list.push(item.children[i])
            return list
        }

        function bubbles(chat) {
            const list = part(chat, "messageList")
            const rows = children(list.contentItem).filter(c => c.role !== undefined && c.visible)
            rows.sort((a, b) => a.y - b.y)
            return rows
        }

        function chipsOf(strip) {
            return children(strip.contentItem.children[0]).filter(c => c.attachment !== undefined)
        }

        function test_emptyConversation() {
            const chat = makeChat()
            verify(part(chat, "emptyHint").visible)
            compare(part(chat, "titleText").text, "新会话")
            compare(part(chat, "modeLine").text, "普通 · 0 条")
            verify(!shown(chat, "headerButton"))
            verify(!shown(chat, "progressRow"))
            verify(!shown(chat, "errorLine"))
            const send = part(chat, "sendButton")
            verify(!send.enabled)
            verify(sameColor(send.fill, Theme.surface2))
            verify(sameColor(send.arrow, Theme.faint))
        }

        // The list's scroll bar comes when there is something to scroll, and
        // then stays.
        function test_scrollBarOnceTheListIsLonger() {
            const chat = makeChat()
            const list = part(chat, "messageList")
            compare(list.ScrollBar.vertical, null)
            const messages = []
            for (let i = 0; i < 30; ++i)
                messages.push({ role: i % 2 ? "assistant" : "user", text: "第 " + i + " 句" })
            const longChat = makeChat(messages)
            const longList = part(longChat, "messageList")
            tryVerify(() => longList.ScrollBar.vertical !== null, 2000)
            compare(longList.ScrollBar.vertical.orientation, Qt.Vertical)
            verify(longList.ScrollBar.vertical.size < 1)
        }

        function test_blankTextEnablesButSendsNothing() {
            const chat = makeChat()
            const requests = backend.requestCount()
            mouseClick(part(chat, "chatInput"))
            keyClick(Qt.Key_Space)
            const send = part(chat, "sendButton")
            verify(send.enabled)
            verify(sameColor(send.fill, Theme.accent))
            verify(sameColor(send.arrow, Theme.accentInk))
            mouseClick(send)
            compare(chat.input, "")
            compare(part(chat, "chatInput").text, "")
            compare(chat.model.currentMessageCount, 0)
            compare(backend.requestCount(), requests)
            verify(!send.enabled)
        }

        function test_streamedAnswer() {
            const chat = makeChat()
            backend.enqueueAnswer(["你", "好", "，", "我在"], 80)
            type(chat, "你好")
            mouseClick(part(chat, "sendButton"))
            compare(chat.input, "")
            verify(chat.model.isStreaming)
            const header = part(chat, "headerButton")
            verify(header.visible)
            compare(header.contentItem.text, "停止")
            verify(sameColor(header.contentItem.color, Theme.danger))
            verify(shown(chat, "progressRow"))
            verify(!part(chat, "emptyHint").visible)
            type(chat, "下一句")
            verify(!part(chat, "sendButton").enabled)

            tryCompare(chat.model, "isStreaming", false, 5000)
            compare(header.contentItem.text, "重新生成")
            verify(sameColor(header.contentItem.color, Theme.accent))
            verify(!shown(chat, "progressRow"))
            compare(part(chat, "modeLine").text, "普通 · 2 条")
            verify(part(chat, "sendButton").enabled)
            const rows = bubbles(chat)
            compare(rows.length, 2)
            tryCompare(rows[1], "shownText", "你好，我在")
            // The user's bubble sits right, the answer left.
            const userBubble = findChild(rows[0], "bubble")
            compare(userBubble.x + userBubble.width, rows[0].width)
            compare(findChild(rows[1], "bubble").x, 0)
            verify(findChild(rows[1], "readAloudButton").visible)
            verify(!findChild(rows[0], "readAloudButton").visible)
        }

        // The block items a message's text shows, top to bottom.
        function blocksOf(row) {
            return children(findChild(row, "messageBlocks")).filter(c => c.objectName === "messageBlock")
        }

        // A long answer shows as blocks; a piece added to it changes its last
        // block only and keeps the items of the blocks before it. A short
        // message is one block.
        function test_growingLongAnswerChangesItsLastBlockOnly() {
            const chat = makeChat()
            const longText = ("一段很长的回答，写得很满。".repeat(200) + "\n").repeat(4)
            backend.enqueueAnswer([longText, "再写一句。", "还有一句。"], 150)
            type(chat, "写长一点")
            mouseClick(part(chat, "sendButton"))
            tryVerify(() => bubbles(chat).length === 2 && bubbles(chat)[1].shownText === longText, 5000)
            const before = blocksOf(bubbles(chat)[1])
            verify(before.length > 1, "blocks: " + before.length)
            const textsBefore = before.map(block => block.blockText)

            tryCompare(chat.model, "isStreaming", false, 5000)
            const answer = bubbles(chat)[1]
            tryCompare(answer, "shownText", longText + "再写一句。还有一句。")
            const after = blocksOf(answer)
            compare(after.length, before.length)
            for (let i = 0; i < before.length - 1; ++i) {
                verify(after[i] === before[i], "block " + i + " was made again")
                compare(after[i].blockText, textsBefore[i])
            }
            compare(after[after.length - 1].blockText, "再写一句。还有一句。")
            compare(after.map(block => block.blockText).join("\n"), answer.shownText)

            const question = blocksOf(bubbles(chat)[0])
            compare(question.length, 1)
            compare(question[0].blockText, "写长一点")
        }

        // An answer whose first piece is already several blocks long lays
        // them out at the bubble's width only, not first at the width of the
        // whole text on one line while the bubble's layout catches up.
        function test_longFirstPieceIsLaidOutAtTheBubblesWidthOnly() {
            const chat = makeChat()
            const longText = "秋风起，落叶满阶".repeat(1500)
            backend.enqueueAnswer([longText], 300)
            type(chat, "写长一点")
            mouseClick(part(chat, "sendButton"))
            tryVerify(() => bubbles(chat).length === 2, 3000)
            const answer = bubbles(chat)[1]
            const column = findChild(answer, "messageBlocks")
            const widths = [column.width]
            column.widthChanged.connect(() => widths.push(column.width))

            tryCompare(answer, "shownText", longText, 5000)
            verify(blocksOf(answer).length >= 3, "blocks: " + blocksOf(answer).length)
            verify(widths.every(width => width <= answer.maxTextWidth),
                   "widths the blocks took: " + widths.join(", ") + "; the bubble's text: " + answer.maxTextWidth)
            tryCompare(chat.model, "isStreaming", false, 5000)
        }

        // The laid-out texts under an item: the blocks that carry glyphs.
        function laidOutTexts(item) {
            let found = []
            for (const child of children(item)) {
                if (child.lineCount !== undefined && child.text !== "")
                    found.push(child)
                found = found.concat(laidOutTexts(child))
            }
            return found
        }

        // Only the blocks of a long answer in sight (or near it) are laid
        // out; the others keep their size, and scrolling to them lays them out
        // at that size.
        function test_blocksOutOfSightHoldNoLayout() {
            const longText = ("一段很长的回答，写得很满。".repeat(200) + "\n").repeat(40).trim()
            const chat = makeChat([{ role: "user", text: "写长一点" }, { role: "assistant", text: longText }])
            const list = part(chat, "messageList")
            tryVerify(() => showsTheEnd(list), 3000)
            const answer = list.itemAtIndex(1)
            const blocks = blocksOf(answer)
            compare(blocks.length, 40)
            const laidOut = () => laidOutTexts(findChild(answer, "messageText"))
            verify(laidOut().length <= 3, "blocks laid out at the end: " + laidOut().length)
            verify(laidOut().every(text => text.text === blocks[blocks.length - 1].blockText
                                   || text.text === blocks[blocks.length - 2].blockText))
            compare(blocks.map(block => block.blockText).join("\n"), longText)
            const firstHeight = blocks[0].height
            verify(firstHeight > 100, "the first block's height: " + firstHeight)

            list.positionViewAtBeginning()
            tryVerify(() => laidOut().some(text => text.text === blocks[0].blockText), 3000, "the first block shows")
            verify(laidOut().length <= 3, "blocks laid out at the top: " + laidOut().length)
            compare(blocks[0].height, firstHeight)
            const shown = laidOut().find(text => text.text === blocks[0].blockText)
            compare(shown.height, firstHeight)
        }

        // Messages more than a screen tall each, the newest last.
        function tallMessages(count) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push({ role: i % 2 ? "assistant" : "user",
                            text: "第" + i + "条：" + "一段很长很长的话，换行也要好几次。".repeat(60) })
            return list
        }

        // The last row's bottom sits at the list's bottom edge, above the
        // footer (the progress line, there while an answer streams) and the
        // margin.
        function showsTheEnd(list) {
            const last = list.itemAtIndex(list.count - 1)
            const below = (list.footerItem ? list.footerItem.height : 0) + list.bottomMargin
            return !!last && last.visible && list.atYEnd
                && Math.abs(last.y + last.height + below - (list.contentY + list.height)) < 1
        }

        // Shows the end, and is still there a while later, once every row is measured.
        function verifyRestsAtTheEnd(list, what) {
            tryVerify(() => showsTheEnd(list), 3000, what)
            wait(200)
            verify(showsTheEnd(list), what + ", a while later")
        }

        function test_opensAtTheLastMessage_data() {
            return [
                { tag: "opened", restart: false },
                { tag: "after a restart", restart: true }
            ]
        }

        function test_opensAtTheLastMessage(data) {
            let model = backend.newModel(tallMessages(30))
            if (data.restart)
                model = backend.reopenModel()
            compare(model.currentMessageCount, 30)
            const chat = createTemporaryObject(chatComponent, root, { model: model })
            const list = part(chat, "messageList")
            verifyRestsAtTheEnd(list, "opens at the end")
            // Hidden (another tab) and shown again.
            chat.visible = false
            chat.visible = true
            verifyRestsAtTheEnd(list, "shown again")
        }

        // The chat tab made after another tab was open, and a conversation
        // chosen while the chat tab was hidden, open at their end.
        function test_tabSwitchOpensAtTheLastMessage() {
            const model = backend.newModel(tallMessages(30))
            const tabs = createTemporaryObject(tabsComponent, root, { model: model, tab: 2 })
            waitForRendering(tabs)
            tabs.tab = 0
            const list = part(tabs.screen(), "messageList")
            verifyRestsAtTheEnd(list, "first shown")

            tabs.tab = 2
            model.currentIndex = 1
            tabs.tab = 0
            tabs.tab = 2
            model.currentIndex = 0
            tabs.tab = 0
            verifyRestsAtTheEnd(list, "chosen while hidden")
        }

        function test_streamedAnswerIsFollowedUnlessScrolledUp() {
            const chat = makeChat(tallMessages(6))
            const list = part(chat, "messageList")
            tryVerify(() => showsTheEnd(list), 3000)
            // A line about every quarter of a second: slower than a person scrolls.
            const piece = "越写越长的回答，一行接一行。".repeat(2)
            const pieces = []
            for (let i = 0; i < 200; ++i)
                pieces.push(piece)
            backend.enqueueAnswer(pieces, 250, true)
            type(chat, "接着写")
            mouseClick(part(chat, "sendButton"))
            const answerLength = () => list.count === 8 ? backend.lastMessageText().length : 0
            const grows = () => {
                const from = answerLength()
                tryVerify(() => answerLength() >= from + 2 * piece.length, 5000, "the answer grows")
                wait(50)
            }
            grows()
            tryVerify(() => showsTheEnd(list), 2000, "follows the growing answer")
            grows()
            tryVerify(() => showsTheEnd(list), 2000, "still following")

            // Scrolled up, the view stays where the person put it.
            mouseWheel(list, list.width / 2, list.height / 2, 0, 480)
            tryVerify(() => !list.moving, 10000)
            verify(!list.atYEnd)
            const kept = list.contentY
            grows()
            compare(list.contentY, kept)

            // Scrolled back down to the end, it follows again.
            for (let turn = 0; turn < 30 && !list.atYEnd; ++turn) {
                mouseWheel(list, list.width / 2, list.height / 2, 0, -1440)
                tryVerify(() => !list.moving, 10000)
            }
            grows()
            tryVerify(() => showsTheEnd(list), 2000, "follows again")
            chat.model.stop()
        }

        // Stopped by the header's button or by Esc (anywhere in the window),
        // the answer keeps what had arrived.
        function test_stopKeepsPartialAnswer_data() {
            return [
                { tag: "button", escape: false },
                { tag: "Esc", escape: true }
            ]
        }

        function test_stopKeepsPartialAnswer(data) {
            const tabs = createTemporaryObject(tabsComponent, root, { model: backend.newModel() })
            waitForRendering(tabs)
            const chat = tabs.screen()
            backend.enqueueAnswer(["写到一半"], 0, true)
            type(chat, "写一段")
            mouseClick(part(chat, "sendButton"))
            const rowsReady = () => bubbles(chat).length === 2 && bubbles(chat)[1].shownText === "写到一半"
            tryVerify(rowsReady, 5000)
            if (data.escape)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(part(chat, "headerButton"))
            verify(!chat.model.isStreaming)
            tryVerify(() => shown(chat, "errorLine"), 5000)
            const error = shown(chat, "errorLine")
            compare(error.text, "操作被取消")
            verify(sameColor(error.color, Theme.danger))
            compare(chat.model.currentMessageCount, 2)
            compare(bubbles(chat)[1].shownText, "写到一半")
        }

        function test_noKeyShowsErrorAndKeepsText() {
            const chat = makeChat([], "normal", false)
            type(chat, "你好")
            mouseClick(part(chat, "sendButton"))
            const error = part(chat, "errorLine")
            verify(error.visible)
            compare(error.text, "还没有配置 API Key，去「设置」里填一个")
            compare(chat.model.currentMessageCount, 0)
            compare(chat.input, "你好")
        }

        function test_enterBreaksLineCtrlEnterSends() {
            const chat = makeChat()
            backend.enqueueAnswer(["好"])
            type(chat, "甲")
            keyClick(Qt.Key_Return)
            type(chat, "乙")
            compare(chat.input, "甲\n乙")
            compare(chat.model.currentMessageCount, 0)
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            compare(chat.input, "")
            compare(chat.model.currentMessageCount, 2)
            tryCompare(chat.model, "isStreaming", false, 5000)
        }

        // Typing past five lines keeps the line being typed in view.
        function test_typingPastTheFieldKeepsTheCursorInView() {
            const chat = makeChat()
            const field = part(chat, "chatInput")
            mouseClick(field)
            for (let i = 0; i < 12; ++i) {
                keyClick("a")
                keyClick(Qt.Key_Return)
            }
            keyClick("b")
            const scroller = field.parent.parent
            tryVerify(() => scroller.contentY > 0, 2000, "the field scrolls")
            const cursor = field.cursorRectangle
            verify(cursor.y >= scroller.contentY
                   && cursor.y + cursor.height <= scroller.contentY + scroller.height + 1,
                   "the cursor is in view")
        }

        // Tab leaves the field instead of typing a tab; Shift+Tab comes back.
        function test_tabMovesFocusOut() {
            const chat = makeChat()
            const field = part(chat, "chatInput")
            type(chat, "甲")
            verify(field.activeFocus)
            keyClick(Qt.Key_Tab)
            compare(chat.input, "甲")
            verify(!field.activeFocus)
            verify(root.Window.activeFocusItem !== null)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(field.activeFocus)
            compare(chat.input, "甲")
        }

        function test_modeChip() {
            const chat = makeChat([{ role: "user", text: "一" }, { role: "assistant", text: "二" }])
            const expert = part(chat, "modeChip_expert")
            verify(sameColor(part(chat, "modeChip_normal").background.color, Theme.accent))
            verify(sameColor(expert.background.color, Theme.surface2))
            verify(sameColor(expert.contentItem.color, Theme.dim))
            mouseClick(expert)
            compare(chat.model.currentMode, "expert")
            compare(chat.model.defaultMode, "expert")
            compare(part(chat, "modeLine").text, "专家 · 2 条")
            verify(sameColor(expert.background.color, Theme.accent))
            verify(sameColor(expert.contentItem.color, Theme.accentInk))
            verify(sameColor(part(chat, "modeChip_normal").background.color, Theme.surface2))
            // The other conversation keeps its own mode.
            compare(backend.sessionModes(), ["expert", "deep"])
        }

        function test_systemMessagesSitLeftWithoutReadAloud() {
            const chat = makeChat([{ role: "system", text: "设定一" }, { role: "system", text: "设定二" }])
            verify(!part(chat, "emptyHint").visible)
            const rows = bubbles(chat)
            compare(rows.length, 2)
            for (const row of rows) {
                compare(findChild(row, "bubble").x, 0)
                verify(!findChild(row, "readAloudButton").visible)
                verify(sameColor(findChild(row, "bubble").color, Theme.surface))
            }
            compare(part(chat, "headerButton").contentItem.text, "重新生成")
        }

        function test_bubbleAttachmentsHaveNoRemoveButtons() {
            const chat = makeChat([{ role: "user", text: "看图", attachments: ["image", "file", "missingImage"] }])
            const strip = findChild(bubbles(chat)[0], "messageAttachments")
            verify(strip.visible)
            compare(strip.removable, false)
            const chips = chipsOf(strip)
            compare(chips.length, 3)
            for (const chip of chips)
                verify(!findChild(chip, "removeButton").visible)
            tryVerify(() => chips[0].showsThumbnail, 5000)
            compare(findChild(chips[1], "previewSymbol").name, "doc")
            tryVerify(() => !chips[2].showsThumbnail && findChild(chips[2], "previewSymbol").visible, 5000)
            compare(findChild(chips[2], "previewSymbol").name, "photo")
            compare(findChild(chips[2], "nameText").text, "照片.png")
        }

        function test_attachmentsWithoutTextStayInDraft() {
            const chat = makeChat()
            const requests = backend.requestCount()
            part(chat, "attachmentPicker").takeFiles([backend.writeTextFile("提纲.txt", "一、开头")])
            compare(chat.attachmentDraft.count, 1)
            waitForRendering(chat)
            const send = part(chat, "sendButton")
            verify(send.enabled)
            verify(sameColor(send.fill, Theme.surface2))
            mouseClick(send)
            compare(chat.attachmentDraft.count, 1)
            compare(chat.attachmentDraft.errorText, "先写一句话，再连同附件一起发送")
            verify(part(chat, "draftErrorText").visible)
            compare(chat.model.currentMessageCount, 0)
            compare(backend.requestCount(), requests)
        }

        function test_sentAttachmentsShowInBubbleAndKeepCopies() {
            const chat = makeChat()
            backend.enqueueAnswer(["收到"])
            const picker = part(chat, "attachmentPicker")
            picker.takeFiles([backend.writeTextFile("材料.txt", "内容")])
            const copies = backend.draftCopyCount()
            type(chat, "看看")
            mouseClick(part(chat, "sendButton"))
            compare(chat.attachmentDraft.count, 0)
            compare(chat.attachmentDraft.errorText, "")
            verify(!part(chat, "draftStrip").visible)
            tryVerify(() => bubbles(chat).length === 2)
            const strip = findChild(bubbles(chat)[0], "messageAttachments")
            verify(strip.visible)
            compare(strip.attachments.length, 1)
            compare(strip.attachments[0].fileName, "材料.txt")
            compare(backend.draftCopyCount(), copies)
            tryCompare(chat.model, "isStreaming", false, 5000)
        }

        // The list hands rows that scroll away to messages that scroll in:
        // every row shows its own message, attachments and speaker, and a
        // selection stays with the message it was made on.
        function test_reusedRowsShowTheirOwnMessages() {
            const messages = []
            for (let i = 0; i < 300; ++i) {
                const message = { role: i % 2 === 0 ? "user" : "assistant",
                                  text: "第" + i + "条：" + "长短不一的一句话，".repeat(1 + i % 9) }
                if (i % 25 === 7)
                    message.attachments = ["file"]
                messages.push(message)
            }
            const chat = makeChat(messages)
            const list = part(chat, "messageList")
            // Opened, the list glides to its end; wait until it has rested
            // there for longer than the glide takes.
            let lastY = NaN
            let restingSince = 0
            tryVerify(() => {
                if (!list.atYEnd || list.contentY !== lastY) {
                    lastY = list.contentY
                    restingSince = Date.now()
                    return false
                }
                return Date.now() - restingSince > 400
            }, 5000)

            // Every row shows its own message; only the one showing the last
            // message may hold a selection. Rows take their heights once laid
            // out, in the next frame.
            const rowsSeen = new Set()
            const checkRows = () => {
                waitForRendering(list)
                const middle = () => list.contentY + list.height / 2
                tryVerify(() => bubbles(chat).some(row => row.y <= middle() + list.spacing
                                                          && row.y + row.height >= middle()),
                          1000, "a row at the middle of the list at " + list.contentY)
                for (const row of bubbles(chat)) {
                    rowsSeen.add(row)
                    const message = messages[row.index]
                    compare(findChild(row, "messageText").text, message.text)
                    compare(findChild(row, "messageAttachments").visible, message.attachments !== undefined,
                            "attachments of message " + row.index)
                    compare(findChild(row, "readAloudButton").visible, message.role === "assistant")
                    if (findChild(row, "messageEditor"))
                        compare(row.index, 299, "a selection shows on another message")
                }
            }
            checkRows()

            // A drag over the last message selects it (the list stays put),
            // and the selection copies.
            const last = list.itemAtIndex(299)
            const text = findChild(last, "messageText")
            const contentY = list.contentY
            mousePress(text, 1, 4)
            mouseMove(text, text.width / 2, text.height / 2, -1, Qt.LeftButton)
            mouseMove(text, text.width - 1, text.height - 4, -1, Qt.LeftButton)
            mouseRelease(text, text.width - 1, text.height - 4)
            compare(list.contentY, contentY)
            const editor = findChild(last, "messageEditor")
            verify(editor)
            verify(editor.activeFocus)
            verify(editor.selectedText.length > messages[299].text.length / 2, editor.selectedText)
            verify(messages[299].text.startsWith(editor.selectedText))
            keySequence(StandardKey.Copy)
            compare(Clipboard.text(), editor.selectedText)
            // From then on the editor takes the clicks itself: a click clears
            // the selection, a double-click (apart from the drag's press)
            // selects again.
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            mouseClick(text, text.width / 2, 4)
            compare(editor.selectedText, "")
            wait(Qt.styleHints.mouseDoubleClickInterval + 50)
            mouseDoubleClickSequence(text, text.width / 2, 4)
            verify(editor.selectedText !== "")
            verify(messages[299].text.includes(editor.selectedText))

            // To the top, down to the end and back, a screen and a half at a time.
            list.positionViewAtBeginning()
            checkRows()
            while (!list.atYEnd) {
                list.contentY = Math.min(list.contentY + list.height * 1.5,
                                         list.originY + list.contentHeight - list.height + list.bottomMargin)
                checkRows()
            }
            while (!list.atYBeginning) {
                list.contentY = Math.max(list.contentY - list.height * 1.5, list.originY - list.topMargin)
                checkRows()
            }
            verify(rowsSeen.size < 100, "rows made: " + rowsSeen.size)
        }

        function test_bubbleTextCanBeCopied() {
            const chat = makeChat([{ role: "assistant", text: "可以复制的回答" }])
            const text = findChild(bubbles(chat)[0], "messageText")
            mouseClick(text)
            verify(text.activeFocus)
            text.selectAll()
            keySequence(StandardKey.Copy)
            compare(Clipboard.text(), "可以复制的回答")
            compare(text.text, "可以复制的回答")
        }

        // Text selected in an answer that is still streaming stays selected
        // as the answer grows, and the editor ends with the whole answer.
        function test_selectionInAStreamingAnswerStaysAsItGrows() {
            const chat = makeChat()
            backend.enqueueAnswer(["第一句写在这里。", "第二句接着写。", "第三句", "收尾。"], 300)
            type(chat, "写几句")
            mouseClick(part(chat, "sendButton"))
            tryVerify(() => bubbles(chat).length === 2 && bubbles(chat)[1].shownText !== "", 5000)
            const answer = bubbles(chat)[1]
            const text = findChild(answer, "messageText")
            mouseClick(text)
            const editor = findChild(answer, "messageEditor")
            verify(editor)
            editor.select(1, 4)
            const selected = editor.selectedText
            compare(selected, "一句写")

            tryCompare(chat.model, "isStreaming", false, 5000)
            const whole = "第一句写在这里。第二句接着写。第三句收尾。"
            tryCompare(answer, "shownText", whole)
            compare(editor.text, whole)
            compare(editor.selectedText, selected)
            compare(editor.selectionStart, 1)
            compare(editor.selectionEnd, 4)
        }

        // A save that fails shows a line until a save succeeds again.
        function test_failedSaveShowsUntilASaveSucceeds() {
            const chat = makeChat([{ role: "user", text: "你好" }])
            verify(!shown(chat, "saveProblemLine"))
            backend.blockSessionsFile(true)
            chat.model.newSession()
            tryVerify(() => shown(chat, "saveProblemLine") !== null, 5000)
            compare(shown(chat, "saveProblemLine").text, "保存失败：无法写入 sessions.json（同名的文件夹占着它的位置）。"
                    + "新内容只在内存里，退出前请处理（磁盘满或文件夹只读）")
            backend.blockSessionsFile(false)
            chat.model.newSession()
            tryVerify(() => shown(chat, "saveProblemLine") === null, 5000)
        }
    }
}
