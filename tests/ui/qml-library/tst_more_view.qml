import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The More tab: its seven entries, the navigation stack with its back
// control and Esc, and the tavern and channel callbacks it wires.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: tabsComponent
        MainTabView {
            anchors.fill: parent
        }
    }

    Component {
        id: sheetComponent
        Sheet {
            Text { text: "面板" }
        }
    }

    ScreenTestCase {
        name: "MoreView"
        when: windowShown

        readonly property var entries: [
            { title: "酒馆", symbol: "wineglass",
              description: "选角色卡与世界书，一句开场直接开戏，按设定续写" },
            { title: "角色卡", symbol: "theatermasks",
              description: "人设、口癖、不会说的话，选中后写进系统提示词" },
            { title: "记忆", symbol: "brain.head.profile",
              description: "人物、地名、设定单独记下来，启用后自动带进上下文" },
            { title: "用量", symbol: "chart.bar",
              description: "按天累计请求次数与估算 token" },
            { title: "导出", symbol: "square.and.arrow.up",
              description: "会话导出成 Markdown，走系统分享" },
            { title: "通道", symbol: "point.3.connected.trianglepath.dotted",
              description: "多个接口地址与模型，选中一个作为当前" },
            { title: "导入", symbol: "square.and.arrow.down",
              description: "从 JSON 导入 Android 端导出的会话，重名或同 id 的自动跳过" }
        ]

        // The More screen as the shell shows it.
        function makeMore() {
            const model = backend.newModel()
            const tabs = createTemporaryObject(tabsComponent, root, { model: model })
            verify(tabs)
            // As a person would: the tab bar is on screen before it is clicked.
            waitForRendering(tabs)
            mouseClick(findChild(tabs, "tabButton3"))
            const more = findChild(tabs, "moreView")
            verify(more)
            waitForRendering(more)
            return more
        }

        function open(more, index) {
            mouseClick(part(more, "moreLink" + index))
            tryCompare(more.stack, "busy", false)
            compare(more.stack.depth, 2)
            return more.stack.currentItem
        }

        function test_entries() {
            const more = makeMore()
            compare(part(more, "navTitle").text, "资料")
            verify(!part(more, "backButton").visible)
            for (let i = 0; i < entries.length; ++i) {
                const link = part(more, "moreLink" + i)
                compare(link.title, entries[i].title)
                compare(link.symbol, entries[i].symbol)
                compare(link.description, entries[i].description)
            }
            compare(findChild(more, "moreLink7"), null)
        }

        function test_openAndGoBack_data() {
            const rows = []
            for (let i = 0; i < 7; ++i) {
                rows.push({ tag: entries[i].title + " by back", index: i, byKey: false })
                rows.push({ tag: entries[i].title + " by Esc", index: i, byKey: true })
            }
            return rows
        }

        function test_openAndGoBack(data) {
            const more = makeMore()
            const page = open(more, data.index)
            compare(page.title, entries[data.index].title)
            compare(page.model, more.model)
            // The page's own header carries its name; the bar only leads back.
            compare(part(more, "navTitle").text, "")
            verify(part(more, "backButton").visible)

            if (data.byKey)
                keyClick(Qt.Key_Escape)
            else
                mouseClick(part(more, "backButton"))
            tryCompare(more.stack, "busy", false)
            compare(more.stack.depth, 1)
            compare(part(more, "navTitle").text, "资料")
            verify(!part(more, "backButton").visible)

            // Esc on the list itself leaves it as it is.
            keyClick(Qt.Key_Escape)
            compare(more.stack.depth, 1)
        }

        function test_returnOpensTheFocusedEntry() {
            const more = makeMore()
            const link = part(more, "moreLink3")
            link.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryCompare(more.stack, "busy", false)
            compare(more.stack.depth, 2)
            compare(more.stack.currentItem.title, "用量")
        }

        // A page's open sheet takes Esc first; the next Esc goes back.
        function test_escapeClosesASheetBeforeGoingBack() {
            const more = makeMore()
            const page = open(more, 1)
            const sheet = createTemporaryObject(sheetComponent, page)
            sheet.open()
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(more.stack.depth, 2)
            keyClick(Qt.Key_Escape)
            tryCompare(more.stack, "busy", false)
            compare(more.stack.depth, 1)
        }

        function test_tavernSendsInTheCurrentConversation() {
            const more = makeMore()
            const model = more.model
            const tavern = open(more, 0)
            verify(tavern.startHandler)
            verify(tavern.continueHandler)

            backend.enqueueAnswer(["夜色", "很深。"], 30)
            tavern.startHandler("你是说书人。", "开场：雨夜的客栈")
            compare(model.pendingSystem, "你是说书人。")
            compare(model.currentMessageCount, 2)
            tryCompare(model, "isStreaming", false, 5000)
            compare(model.pendingSystem, "")
            compare(model.currentTitle, "开场：雨夜的客栈")

            backend.enqueueAnswer(["掌柜抬头。"])
            model.pendingSystem = "残留"
            tavern.continueHandler("继续")
            compare(model.pendingSystem, "")
            tryCompare(model, "isStreaming", false, 5000)
            compare(model.currentMessageCount, 4)
            compare(backend.requestCount() >= 2, true)
        }

        function test_channelChoicePutsTheChannelInForce() {
            const more = makeMore()
            const model = more.model
            const id = model.providerStore.add("备用通道", "http://127.0.0.1:9/v1", "spare-chat",
                                               "openaiCompatible")
            const page = open(more, 5)
            page.choose(id)
            compare(model.providerName, "备用通道")
            compare(model.providerModel, "spare-chat")
            const stored = backend.storedSettings()
            compare(stored.name, "备用通道")
            compare(stored.baseURL, "http://127.0.0.1:9/v1")
        }
    }
}
