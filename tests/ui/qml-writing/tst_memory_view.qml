import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The memory screen and its editor sheet over a real app model's folder.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: memoryComponent
        MemoryView {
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
        id: test
        name: "MemoryView"
        when: windowShown

        function makeMemory() {
            const view = createTemporaryObject(memoryComponent, root, { model: backend.newModel() })
            verify(view)
            waitForRendering(view)
            return view
        }

        function addNote(view, title, content, enabled) {
            const note = Object.assign(view.notes.newNote(), { title: title, content: content,
                                                               enabled: enabled })
            view.notes.save(note)
            return note
        }

        function openEditor(view) {
            const editor = part(view, "memoryEditor")
            tryCompare(editor, "opened", true)
            return editor
        }

        function test_noNotes() {
            const view = makeMemory()
            compare(part(view, "emptyText").text, "还没有记忆。点右上角「添加」写一条，例如「主角性格：沉默，不爱解释」。")
            compare(part(view, "countText").text, "0 / 0 条启用")
            mouseClick(part(view, "previewToggle"))
            compare(part(view, "promptPreview").text, "没有启用的条目，系统提示词不会被追加内容。")
        }

        function test_filterAndCount() {
            const view = makeMemory()
            addNote(view, "主角性格", "沉默", true)
            addNote(view, "", "只在夜里出门", false)
            addNote(view, "时代", "民国", true)
            waitForRendering(view)
            compare(part(view, "countText").text, "2 / 3 条启用")
            verify(!part(view, "emptyText").visible)
            compare(part(part(view, "noteRow1"), "noteTitle").text, "未命名")
            compare(part(part(view, "noteRow0"), "noteKind").text, view.notes.kinds.find(k => k.kind === "other").label)

            mouseClick(part(view, "filter_active"))
            compare(view.notes.filter, "active")
            compare(view.notes.visibleCount, 2)
            compare(part(part(view, "noteRow1"), "noteTitle").text, "时代")
            mouseClick(part(view, "filter_all"))
            compare(view.notes.visibleCount, 3)
        }

        function test_noneEnabledUnderActiveFilter() {
            const view = makeMemory()
            addNote(view, "主角性格", "沉默", false)
            mouseClick(part(view, "filter_active"))
            compare(part(view, "emptyText").text, "没有启用中的条目。")
            verify(part(view, "emptyText").visible)
        }

        function test_blankNoteIsNotSaved() {
            const view = makeMemory()
            mouseClick(part(view, "addButton"))
            const editor = openEditor(view)
            const form = editor.contentItem
            compare(part(form, "sheetTitle").text, "新建记忆")
            verify(!part(form, "deleteNoteButton").visible)
            part(form, "titleField").insert(0, "   ")
            part(form, "contentField").textArea.insert(0, " \n ")
            mouseClick(part(form, "saveButton"))
            verify(editor.opened)
            compare(view.notes.count, 0)
            compare(part(form, "titleField").text, "")
            mouseClick(part(form, "cancelButton"))
            tryCompare(editor, "visible", false)
        }

        function test_saveTrimsAndReplacesInPlace() {
            const view = makeMemory()
            addNote(view, "时代", "民国", true)
            mouseClick(part(view, "addButton"))
            const editor = openEditor(view)
            const form = editor.contentItem
            part(form, "titleField").insert(0, "  主角性格 ")
            part(form, "contentField").textArea.insert(0, "\n沉默寡言，遇事先看窗外  ")
            part(form, "kindMenu").currentIndex = 0
            mouseClick(part(form, "saveButton"))
            tryCompare(editor, "visible", false)
            compare(view.notes.count, 2)
            waitForRendering(view)
            const row = part(view, "noteRow1")
            compare(part(row, "noteTitle").text, "主角性格")
            compare(part(row, "noteContent").text, "沉默寡言，遇事先看窗外")
            compare(part(row, "noteKind").text, view.notes.kinds[0].label)

            mouseClick(part(row, "noteTitle"))
            openEditor(view)
            compare(part(form, "sheetTitle").text, "编辑记忆")
            verify(part(form, "deleteNoteButton").visible)
            part(form, "titleField").insert(part(form, "titleField").length, "（改）")
            mouseClick(part(form, "saveButton"))
            tryCompare(editor, "visible", false)
            compare(view.notes.count, 2)
            compare(part(part(view, "noteRow1"), "noteTitle").text, "主角性格（改）")
            compare(part(part(view, "noteRow0"), "noteTitle").text, "时代")

            mouseClick(part(part(view, "noteRow0"), "noteTitle"))
            openEditor(view)
            mouseClick(reveal(part(form, "deleteNoteButton")))
            tryCompare(editor, "visible", false)
            compare(view.notes.count, 1)
        }

        // A deleted note comes back from the undo bar at its row.
        function test_undoPutsTheNoteBack() {
            const view = makeMemory()
            const bar = createTemporaryObject(undoBarComponent, root)
            addNote(view, "时代", "民国", true)
            addNote(view, "地点", "上海", true)
            addNote(view, "人物", "沈先生", false)
            const titles = () => [0, 1, 2].slice(0, view.notes.count)
                .map(i => part(part(view, "noteRow" + i), "noteTitle").text)
            waitForRendering(view)
            const before = titles()
            mouseClick(part(part(view, "noteRow1"), "noteTitle"))
            const editor = openEditor(view)
            mouseClick(reveal(part(editor.contentItem, "deleteNoteButton")))
            tryCompare(editor, "visible", false)
            compare(view.notes.count, 2)
            verify(bar.visible)
            compare(part(bar, "undoText").text, "已删除「" + before[1] + "」")
            mouseClick(part(bar, "undoButton"))
            compare(view.notes.count, 3)
            waitForRendering(view)
            compare(titles(), before)
            verify(!bar.visible)
        }

        function test_switchGreysRowAndLeavesPreview() {
            const view = makeMemory()
            addNote(view, "主角性格", "沉默", true)
            addNote(view, "时代", "民国", true)
            mouseClick(part(view, "previewToggle"))
            const preview = part(view, "promptPreview")
            verify(preview.text.indexOf("主角性格：沉默") >= 0, preview.text)
            verify(preview.text.indexOf("时代：民国") >= 0)
            waitForRendering(view)

            const row = part(view, "noteRow0")
            verify(sameColor(part(row, "noteTitle").color, Theme.ink))
            mouseClick(part(row, "noteSwitch"))
            compare(part(view, "countText").text, "1 / 2 条启用")
            verify(sameColor(part(row, "noteTitle").color, Theme.dim))
            verify(sameColor(part(row, "noteContent").color, Theme.faint))
            verify(preview.text.indexOf("主角性格") < 0, preview.text)
            verify(preview.text.indexOf("时代：民国") >= 0)
        }
    }
}
