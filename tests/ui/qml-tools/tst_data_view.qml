import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The export screen: Markdown files in the temporary folder, handed on
// through the share menu.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: viewComponent
        DataView {
            anchors.fill: parent
        }
    }

    ScreenTestCase {
        name: "DataView"
        when: windowShown

        function makeView(options) {
            const view = createTemporaryObject(viewComponent, root,
                                               { model: backend.newModel(options) })
            verify(view)
            waitForRendering(view)
            return view
        }

        function exportLabel(view, row) {
            return part(part(view, "sessionRow_" + row), "exportButton").title
        }

        function test_noSessions() {
            const view = makeView({ empty: true })
            compare(part(view, "headerNote").text, "0 个会话")
            const all = part(view, "exportAllButton")
            compare(all.title, "全部导出（0 个会话）")
            verify(!all.enabled)
            compare(all.opacity, 0.4)
            verify(part(view, "noSessionsText").visible)
            verify(!part(view, "shareCard").visible)
            verify(!findChild(view, "sessionRow_0"))
        }

        function test_exportOneShowsShareCardAndDismisses() {
            const view = makeView({ sessions: [{ title: "秋天的开头", messages: 3 },
                                               { title: "采访提纲", messages: 2 }] })
            compare(part(view, "headerNote").text, "2 个会话")
            compare(part(view, "exportAllButton").title, "全部导出（2 个会话）")
            const meta = part(part(view, "sessionRow_0"), "sessionMeta").text
            verify(/^专家 · 3 条 · \d\d-\d\d \d\d:\d\d$/.test(meta), meta)

            mouseClick(part(part(view, "sessionRow_1"), "exportButton"))
            verify(part(view, "shareCard").visible)
            const url = view.exportStore.readyUrl
            verify(backend.exists(url))
            const fileName = decodeURIComponent(String(url).split("/").pop())
            verify(fileName.endsWith(".md"), fileName)
            compare(part(view, "readyFileName").text, fileName)
            compare(part(view, "readyLine").text, "采访提纲 · 2 条消息")
            compare(exportLabel(view, 0), "导出")
            compare(exportLabel(view, 1), "重新导出")
            verify(!part(view, "exportError").visible)

            mouseClick(part(view, "dismissButton"))
            verify(!part(view, "shareCard").visible)
            compare(exportLabel(view, 1), "导出")
            verify(backend.exists(url))
        }

        function test_sameTitlesBothReadExportAgain() {
            const view = makeView({ sessions: [{ title: "周报", messages: 2 },
                                               { title: "周报", messages: 4 },
                                               { title: "别的", messages: 1 }] })
            mouseClick(part(part(view, "sessionRow_0"), "exportButton"))
            compare(exportLabel(view, 0), "重新导出")
            compare(exportLabel(view, 1), "重新导出")
            compare(exportLabel(view, 2), "导出")
            compare(part(view, "readyLine").text, "周报 · 2 条消息")

            // Exporting again replaces the card's file; the first one stays.
            const first = view.exportStore.readyUrl
            mouseClick(part(part(view, "sessionRow_1"), "exportButton"))
            compare(part(view, "readyLine").text, "周报 · 4 条消息")
            verify(backend.exists(first))
        }

        function test_exportAll() {
            const view = makeView({ sessions: [{ title: "一", messages: 2 },
                                               { title: "二", messages: 3 }] })
            mouseClick(part(view, "exportAllButton"))
            compare(part(view, "readyLine").text, "全部会话 · 5 条消息")
            verify(backend.exists(view.exportStore.readyUrl))
        }

        function test_shareMenuOpensFolderAndCopiesFile() {
            const view = makeView({ sessions: [{ title: "分享这份", messages: 2 }] })
            mouseClick(part(part(view, "sessionRow_0"), "exportButton"))
            const url = String(view.exportStore.readyUrl)
            waitForRendering(view)

            const menu = part(view, "shareMenu")
            mouseClick(part(view, "shareButton"))
            tryCompare(menu, "opened", true)
            compare(menu.itemAt(1).text, "复制文件")
            mouseClick(menu.itemAt(1))
            tryCompare(menu, "visible", false)
            compare(backend.clipboardUrls(), [url])
            verify(backend.clipboardText().endsWith(".md"))

            mouseClick(part(view, "shareButton"))
            tryCompare(menu, "opened", true)
            compare(menu.itemAt(0).text, "打开所在文件夹")
            mouseClick(menu.itemAt(0))
            tryCompare(menu, "visible", false)
            const opened = backend.openedUrls()
            compare(opened[opened.length - 1], url.substring(0, url.lastIndexOf("/")))
            verify(!part(view, "shareNotice").visible)
        }

        // Without a program for folders, the folder's path is copied instead.
        function test_openFolderWithoutAProgramCopiesThePath() {
            const view = makeView({ sessions: [{ title: "无处打开", messages: 2 }] })
            mouseClick(part(part(view, "sessionRow_0"), "exportButton"))
            const url = String(view.exportStore.readyUrl)
            waitForRendering(view)
            backend.setFolderOpenerMissing(true)
            const menu = part(view, "shareMenu")
            mouseClick(part(view, "shareButton"))
            tryCompare(menu, "opened", true)
            mouseClick(menu.itemAt(0))
            backend.setFolderOpenerMissing(false)
            const notice = part(view, "shareNotice")
            verify(notice.visible)
            compare(notice.text, "没有找到能打开文件夹的程序，路径已复制")
            const folder = decodeURIComponent(url.substring("file://".length, url.lastIndexOf("/")))
            compare(backend.clipboardText(), folder)
        }
    }
}
