import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The session list over a real app model: which row is current, the row
// texts, deleting by swipe and by key, new conversations and the export.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: libraryComponent
        LibraryView {
            anchors.fill: parent
        }
    }

    Component {
        id: undoBarComponent
        UndoBar {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            z: 1
        }
    }

    ScreenTestCase {
        name: "LibraryView"
        when: windowShown

        // The model's own two ("新会话" current, "另一个会话") behind these.
        function makeLibrary(samples) {
            const model = backend.newModel()
            backend.addSessions(model, samples || [
                { title: "周报", mode: "deep", messages: 3, updated: "2026-03-14 09:05" },
                { title: "采访提纲", mode: "expert", messages: 0, updated: "2026-11-02 23:40" }
            ])
            model.currentIndex = 0
            const view = createTemporaryObject(libraryComponent, root, { model: model })
            verify(view)
            waitForRendering(view)
            return view
        }

        // A list makes the rows of new entries at its next layout.
        function row(view, index) {
            let item = null
            // The list applies model changes at its next layout.
            view.sessionList.forceLayout()
            tryVerify(() => !!(item = view.sessionList.itemAtIndex(index)), 2000, "row " + index)
            return item
        }

        function titles(view) {
            const list = []
            for (let i = 0; i < view.sessionList.count; ++i)
                list.push(row(view, i).title)
            return list
        }

        function boldRows(view) {
            const list = []
            for (let i = 0; i < view.sessionList.count; ++i) {
                if (findChild(row(view, i), "rowTitle").font.weight === Font.DemiBold)
                    list.push(i)
            }
            return list
        }

        function test_rowsAndCurrent() {
            const view = makeLibrary()
            compare(titles(view), ["周报", "采访提纲", "新会话", "另一个会话"])
            compare(findChild(row(view, 0), "rowDetail").text, "深度思考 · 3 条 · 03-14 09:05")
            compare(findChild(row(view, 1), "rowDetail").text, "专家 · 0 条 · 11-02 23:40")
            compare(boldRows(view), [0])

            mouseClick(row(view, 3))
            compare(view.model.currentIndex, 3)
            compare(view.model.currentTitle, "另一个会话")
            compare(boldRows(view), [3])

            // The arrow keys move the current conversation too.
            view.sessionList.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(view.model.currentIndex, 2)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(view.model.currentIndex, 0)
            compare(boldRows(view), [0])
        }

        // The current row keeps its accent bar; the ring shows while the
        // list has the keyboard.
        function test_focusRingAndAccentBar() {
            const view = makeLibrary()
            const current = row(view, 0)
            const ring = findChild(current, "focusRing")
            view.sessionList.forceActiveFocus()
            verify(ring.visible)
            view.searchField.forceActiveFocus()
            verify(!ring.visible)
            verify(findChild(current, "accentBar").visible)
            verify(!findChild(row(view, 1), "accentBar").visible)
            // Tab from the search field reaches the list.
            keyClick(Qt.Key_Tab)
            verify(view.sessionList.activeFocus)
            verify(ring.visible)
        }

        function test_swipeToDelete() {
            // The deleted row's action must not look for a parent it has lost.
            failOnWarning(/TypeError/)
            const view = makeLibrary()
            mouseClick(row(view, 2))
            const doomed = row(view, 1)
            mouseDrag(doomed, doomed.width - 20, doomed.height / 2, -200, 0)
            tryVerify(() => doomed.swipe.position <= -1 + 1e-6, 2000)
            const action = findChild(doomed, "deleteAction")
            verify(action && action.visible)
            mouseClick(action)
            tryCompare(view.sessionList, "count", 3)
            compare(titles(view), ["周报", "新会话", "另一个会话"])
            compare(backend.storedTitles(), ["周报", "新会话", "另一个会话"])
            // The current conversation stays current, one row up.
            compare(view.model.currentIndex, 1)
            compare(view.model.currentTitle, "新会话")
            compare(boldRows(view), [1])
            // Until the deleted row's action has lost its place.
            tryVerify(() => !action || !action.parent)
        }

        // Conversations coming in front or going from above leave the current
        // one current.
        function test_currentStaysAcrossImportAndDelete() {
            const view = makeLibrary()
            mouseClick(row(view, 3))
            const current = view.model.currentId
            backend.addSessions(view.model, [{ title: "导入的", mode: "normal", messages: 1 }])
            compare(titles(view), ["导入的", "周报", "采访提纲", "新会话", "另一个会话"])
            compare(view.model.currentId, current)
            compare(view.model.currentIndex, 4)
            compare(boldRows(view), [4])

            view.deleteRow(0)
            view.deleteRow(1)
            compare(titles(view), ["周报", "新会话", "另一个会话"])
            compare(view.model.currentId, current)
            compare(boldRows(view), [2])
        }

        function test_undoBarRestoresAConversationInPlace() {
            const bar = createTemporaryObject(undoBarComponent, root)
            const view = makeLibrary()
            mouseClick(row(view, 1))
            const deleted = view.model.currentId
            keyClick(Qt.Key_Delete)
            compare(titles(view), ["周报", "新会话", "另一个会话"])
            compare(backend.storedTitles(), ["周报", "新会话", "另一个会话"])
            verify(bar.visible)
            compare(findChild(bar, "undoText").text, "已删除「采访提纲」")

            mouseClick(findChild(bar, "undoButton"))
            verify(!bar.visible)
            compare(titles(view), ["周报", "采访提纲", "新会话", "另一个会话"])
            compare(backend.storedTitles(), ["周报", "采访提纲", "新会话", "另一个会话"])
            compare(view.model.currentId, deleted)
            compare(view.model.currentIndex, 1)
            compare(boldRows(view), [1])

            // The offer lapses after a while, and is gone with its taking.
            keyClick(Qt.Key_Delete)
            verify(bar.visible)
            Undo.lifetimeMs = 100
            view.deleteRow(0)
            tryVerify(() => !bar.visible, 2000)
            Undo.lifetimeMs = 8000
            compare(titles(view), ["新会话", "另一个会话"])
        }

        function test_swipedRowClickClosesInsteadOfOpening() {
            const view = makeLibrary()
            const swiped = row(view, 2)
            mouseDrag(swiped, swiped.width - 20, swiped.height / 2, -200, 0)
            tryVerify(() => swiped.swipe.position <= -1 + 1e-6, 2000)
            mouseClick(swiped, 30, swiped.height / 2)
            tryCompare(swiped.swipe, "position", 0)
            compare(view.model.currentIndex, 0)
            compare(view.sessionList.count, 4)
        }

        function test_deleteKeyKeepsOneConversation() {
            const view = makeLibrary()
            mouseClick(row(view, 1))
            keyClick(Qt.Key_Delete)
            compare(titles(view), ["周报", "新会话", "另一个会话"])
            compare(view.model.currentIndex, 1)
            compare(boldRows(view), [1])

            for (let left = 3; left > 0; --left)
                keyClick(Qt.Key_Delete)
            // The last one removed leaves a fresh, empty conversation.
            compare(view.sessionList.count, 1)
            compare(titles(view), ["新会话"])
            compare(findChild(row(view, 0), "rowDetail").text.indexOf("普通 · 0 条 · "), 0)
            compare(view.model.currentIndex, 0)
            compare(backend.storedTitles(), ["新会话"])
        }

        function test_newConversation() {
            const view = makeLibrary()
            mouseClick(row(view, 2))
            mouseClick(findChild(view, "newSessionButton"))
            compare(view.sessionList.count, 5)
            compare(view.model.currentIndex, 0)
            compare(row(view, 0).title, "新会话")
            compare(boldRows(view), [0])
            compare(backend.storedTitles().length, 5)
        }

        function test_exportCurrent() {
            backend.blockDocuments(false)
            const view = makeLibrary()
            const message = findChild(view, "exportMessage")
            verify(!message.visible)
            const button = findChild(view, "exportButton")
            verify(button.visible)

            mouseClick(button)
            compare(message.text, "已导出到「文档」文件夹：周报.md")
            verify(message.visible)
            compare(backend.readDocument("周报.md").split("\n")[0], "# 周报")

            // A second export replaces the message.
            mouseClick(row(view, 1))
            mouseClick(button)
            compare(message.text, "已导出到「文档」文件夹：采访提纲.md")

            backend.blockDocuments(true)
            mouseClick(button)
            verify(message.text.startsWith("导出失败："), message.text)
            verify(message.text.length > "导出失败：".length)
            backend.blockDocuments(false)
        }

        SignalSpy {
            id: chatRequests
            signalName: "chatRequested"
        }

        function search(view, text) {
            view.searchField.text = text
            view.sessionList.forceLayout()
            return titles(view)
        }

        function test_searchNarrowsAndShowsTheLine() {
            const view = makeLibrary([
                { title: "周报", texts: ["帮我改周报", "好的。\n这是 DeepSeek API 的说明\n第二行"] },
                { title: "采访提纲", texts: ["列五个问题"] }
            ])
            // Typed letter by letter, without case.
            view.focusSearch()
            verify(view.searchField.activeFocus)
            keyClick("A")
            keyClick("p")
            keyClick("i")
            compare(view.searchField.text, "Api")
            compare(titles(view), ["周报"])
            const match = findChild(row(view, 0), "rowMatch")
            verify(match.visible)
            compare(match.text, "这是 DeepSeek API 的说明")

            // Full-width letters, Chinese inside a run of text, titles.
            compare(search(view, "ＤＥＥＰ"), ["周报"])
            compare(search(view, "五个"), ["采访提纲"])
            compare(findChild(row(view, 0), "rowMatch").text, "列五个问题")
            compare(search(view, "会话"), ["新会话", "另一个会话"])
            verify(!findChild(row(view, 0), "rowMatch").visible)

            const none = findChild(view, "noMatch")
            verify(!none.visible)
            compare(search(view, "没有这句"), [])
            verify(none.visible)
            compare(none.text, "没有标题或内容含「没有这句」的会话")

            // Emptied, every conversation is back in its order.
            compare(search(view, ""), ["周报", "采访提纲", "新会话", "另一个会话"])
            verify(!none.visible)
        }

        // Over many conversations the search runs on two threads; what it
        // finds keeps the list's order.
        function test_searchOverManyConversationsKeepsTheOrder() {
            const samples = []
            for (let i = 0; i < 150; ++i)
                samples.push({ title: "第" + i + "篇", texts: [i % 3 === 0 ? "写到秋天的一段" : "别的内容"] })
            const view = makeLibrary(samples)
            view.searchField.text = "秋天"
            view.sessionList.forceLayout()
            compare(view.sessionList.count, 50)
            const numbers = []
            for (const index of [0, 1, 2, 47, 48, 49]) {
                view.sessionList.positionViewAtIndex(index, ListView.Contain)
                numbers.push(parseInt(row(view, index).title.slice(1)))
            }
            verify(numbers.every(n => n % 3 === 0), numbers.join(","))
            const rising = numbers.every((n, i) => i === 0 || n > numbers[i - 1])
            const falling = numbers.every((n, i) => i === 0 || n < numbers[i - 1])
            verify(rising || falling, numbers.join(","))
        }

        function test_searchResultsOpenTheirConversation() {
            const view = makeLibrary()
            chatRequests.target = view
            chatRequests.clear()
            compare(search(view, "另一个"), ["另一个会话"])
            // The current conversation is hidden: nothing selected, and
            // Delete removes nothing.
            compare(view.model.currentIndex, 0)
            compare(boldRows(view), [])
            view.sessionList.forceActiveFocus()
            keyClick(Qt.Key_Delete)
            compare(view.model.sessionCount, 4)

            mouseClick(row(view, 0))
            compare(view.model.currentTitle, "另一个会话")
            compare(boldRows(view), [0])
            compare(chatRequests.count, 0)

            // Double-click, Enter in the list or in the field open it in the chat tab.
            mouseDoubleClickSequence(row(view, 0))
            compare(chatRequests.count, 1)
            view.sessionList.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(chatRequests.count, 2)
            compare(search(view, "采访"), ["采访提纲"])
            view.focusSearch()
            keyClick(Qt.Key_Return)
            compare(chatRequests.count, 3)
            compare(view.model.currentTitle, "采访提纲")

            // Esc empties the field, and the arrows move through what is shown.
            keyClick(Qt.Key_Escape)
            compare(view.searchField.text, "")
            compare(view.sessionList.count, 4)
            compare(search(view, "会话"), ["新会话", "另一个会话"])
            view.sessionList.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(view.model.currentTitle, "新会话")
            keyClick(Qt.Key_Down)
            compare(view.model.currentTitle, "另一个会话")
            keyClick(Qt.Key_Down)
            compare(view.model.currentTitle, "另一个会话")
        }
    }
}
