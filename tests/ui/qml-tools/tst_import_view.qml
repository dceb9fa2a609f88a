import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The import screen: intro → preview or error → result, over real files.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: viewComponent
        ImportView {
            anchors.fill: parent
        }
    }

    ScreenTestCase {
        name: "ImportView"
        when: windowShown

        function makeView(options) {
            const view = createTemporaryObject(viewComponent, root,
                                               { model: backend.newModel(options || {}) })
            verify(view)
            waitForRendering(view)
            return view
        }

        // What the picker hands over when the user picks these files; the
        // file is parsed off the window's thread.
        function pick(view, urls) {
            part(view, "documentPicker").filesChosen(urls)
            tryVerify(() => !view.importStore.busy, 20000)
            waitForRendering(view)
        }

        function stats(view) {
            const found = {}
            for (const name of ["parsedSessions", "importable", "skippedDuplicates",
                                "messageCount", "skippedInvalid", "skippedMessages"])
                found[name] = part(view, name).value
            return found
        }

        function cards(view) {
            return ["introCard", "previewCard", "errorCard", "resultCard"]
                    .filter(name => part(view, name).visible)
        }

        function titleLines(view) {
            const list = part(view, "importedTitles")
            const lines = []
            for (let i = 0; i < list.children.length; ++i) {
                const child = list.children[i]
                if (child.text !== undefined && child.visible)
                    lines.push(child.text)
            }
            return lines
        }

        function test_previewOfSevenListsFiveAndTheRest() {
            const view = makeView({ sessions: [{ title: "原有", messages: 1 }] })
            compare(cards(view), ["introCard"])
            pick(view, [backend.writeImportFile("seven.json", 7)])
            compare(cards(view), ["previewCard"])
            const name = part(view, "pickedName")
            compare(name.text, "seven.json")
            waitForRendering(view)
            // The name arrives just after the card shows; it still gets its room.
            compare(name.width, name.implicitWidth)

            compare(stats(view), { parsedSessions: "7", importable: "7", skippedDuplicates: "0",
                                   messageCount: "14", skippedInvalid: "0", skippedMessages: "0" })
            compare(titleLines(view), ["· 导入 1（2 条）", "· 导入 2（2 条）", "· 导入 3（2 条）",
                                       "· 导入 4（2 条）", "· 导入 5（2 条）", "… 还有 2 个"])
            compare(part(view, "confirmButton").title, "确认导入（7 条）")
        }

        function test_deepSeekExportPreviewsAndCommits() {
            const view = makeView({ sessions: [{ title: "原有", messages: 1 }] })
            pick(view, [backend.writeDeepSeekExport("conversations.json", 3)])
            compare(cards(view), ["previewCard"])
            compare(part(view, "formatLabel").text, "DeepSeek 导出（3 个会话）")
            compare(stats(view), { parsedSessions: "3", importable: "3", skippedDuplicates: "0",
                                   messageCount: "18", skippedInvalid: "0", skippedMessages: "0" })
            compare(titleLines(view), ["· 第 2 个话题（6 条）", "· 第 1 个话题（6 条）",
                                       "· 第 0 个话题（6 条）"])
            mouseClick(part(view, "confirmButton"))
            compare(part(view, "resultText").text, "导入 3 条，跳过 0 条重复")
            compare(backend.sessionTitles(), ["第 2 个话题", "第 1 个话题", "第 0 个话题", "原有"])
        }

        // Frames keep coming (the header's spinner turns) until the preview.
        function test_windowDrawsWhileALargeFileParses() {
            const view = makeView()
            const url = backend.writeDeepSeekExport("large.json", 3000)
            const window = view.Window.window
            let framesWhileBusy = 0
            const countFrame = () => { if (view.importStore.busy) ++framesWhileBusy }
            window.frameSwapped.connect(countFrame)
            part(view, "documentPicker").filesChosen([url])
            verify(view.importStore.busy)
            verify(part(view, "headerSpinner").visible)
            tryVerify(() => !view.importStore.busy, 60000)
            window.frameSwapped.disconnect(countFrame)
            verify(framesWhileBusy > 0, "no frame was drawn while the file was parsed")
            compare(part(view, "formatLabel").text, "DeepSeek 导出（3000 个会话）")
        }

        function test_fiveOrFewerHaveNoMoreLine() {
            const view = makeView()
            pick(view, [backend.writeImportFile("five.json", 5)])
            compare(titleLines(view).length, 5)
            verify(!part(view, "moreImported").visible)
        }

        function test_confirmPutsSessionsInFrontAndReports() {
            const view = makeView({ sessions: [{ title: "原有", messages: 1 }] })
            pick(view, [backend.writeImportFile("two.json", 2)])
            mouseClick(part(view, "confirmButton"))
            compare(cards(view), ["introCard", "resultCard"])
            compare(part(view, "resultText").text, "导入 2 条，跳过 0 条重复")
            compare(backend.sessionTitles(), ["导入 1", "导入 2", "原有"])

            // The same file again: every session is a duplicate.
            mouseClick(part(view, "importAnotherButton"))
            compare(cards(view), ["introCard"])
            pick(view, [backend.writeImportFile("two.json", 2)])
            compare(part(view, "importable").value, "0")
            compare(part(view, "skippedDuplicates").value, "2")
            verify(!part(view, "importedTitles").visible)
            compare(part(view, "confirmButton").title, "确认导入（0 条）")
            mouseClick(part(view, "confirmButton"))
            compare(part(view, "resultText").text,
                    "没有可导入的新会话：解析到 2 个，跳过 2 个重复、0 个不合格条目")
            compare(backend.sessionTitles().length, 3)
        }

        function test_cancelReturnsToIntro() {
            const view = makeView()
            pick(view, [backend.writeImportFile("one.json", 1)])
            mouseClick(part(view, "cancelButton"))
            compare(cards(view), ["introCard"])
            compare(backend.sessionTitles().length, 1)
        }

        function test_notJsonShowsErrorAndChooseAgain() {
            const view = makeView()
            pick(view, [backend.writeTextFile("notes.txt", "这不是 JSON")])
            compare(cards(view), ["introCard", "errorCard"])
            const error = part(view, "errorText").text
            verify(error.startsWith("这个文件不是合法 JSON："), error)
            mouseClick(part(view, "chooseAgainButton"))
            compare(cards(view), ["introCard"])
        }

        function test_pickingNothingChangesNothing() {
            const view = makeView()
            pick(view, [])
            compare(cards(view), ["introCard"])
        }
    }
}
