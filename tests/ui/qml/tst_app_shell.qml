import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The root view's loading state and the tab bar.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: rootViewComponent
        AppRootView {
            anchors.fill: parent
        }
    }

    Component {
        id: sizedRootComponent
        AppRootView {}
    }

    Component {
        id: symbolComponent
        SymbolIcon {}
    }

    Component {
        id: sheetComponent
        Sheet {
            Text { text: "面板" }
        }
    }

    ScreenTestCase {
        name: "AppShell"
        when: windowShown

        function test_spinnerThenChatTab() {
            const view = createTemporaryObject(rootViewComponent, root)
            verify(!view.bootstrapped)
            verify(findChild(view, "bootSpinner").visible)
            compare(findChild(view, "tabBar"), null)
            tryCompare(view, "bootstrapped", true, 5000)
            verify(!findChild(view, "bootSpinner").visible)
            verify(view.model.isBootstrapped)
            verify(findChild(view, "chatView"))
            compare(findChild(view, "tabs").tab, 0)
        }

        function test_tabs() {
            const view = createTemporaryObject(rootViewComponent, root)
            tryCompare(view, "bootstrapped", true, 5000)
            const tabs = findChild(view, "tabs")
            const content = findChild(tabs, "tabContent")
            waitForRendering(tabs)

            const chat = content.item
            verify(chat.objectName === "chatView")
            chat.input = "没发出去的字"
            mouseClick(findChild(tabs, "tabButton0"))
            compare(content.item, chat)
            compare(chat.input, "没发出去的字")

            mouseClick(findChild(tabs, "tabButton4"))
            compare(tabs.tab, 4)
            verify(findChild(tabs, "tabButton4").selected)
            verify(!findChild(tabs, "tabButton0").selected)
            compare(content.item.title, "设置")

            // Coming back builds a new chat screen: the typed text is gone.
            mouseClick(findChild(tabs, "tabButton0"))
            compare(content.item.input, "")

            tabs.tab = 7
            compare(content.item.title, "设置")
        }

        function test_shortcuts() {
            const view = createTemporaryObject(rootViewComponent, root)
            tryCompare(view, "bootstrapped", true, 5000)
            const tabs = findChild(view, "tabs")
            waitForRendering(tabs)

            keyClick(Qt.Key_3, Qt.ControlModifier)
            compare(tabs.tab, 2)
            keyClick(Qt.Key_5, Qt.ControlModifier)
            compare(tabs.tab, 4)
            keyClick(Qt.Key_2, Qt.ControlModifier)
            compare(tabs.tab, 1)

            // Ctrl+F: the library, typing into its search.
            keyClick(Qt.Key_F, Qt.ControlModifier)
            compare(tabs.tab, 2)
            const field = findChild(tabs, "searchField")
            verify(field.activeFocus)
            keyClick(Qt.Key_X)
            compare(field.text, "x")

            // Ctrl+N: a new conversation, shown in the chat tab.
            const before = view.model.sessionCount
            keyClick(Qt.Key_N, Qt.ControlModifier)
            compare(view.model.sessionCount, before + 1)
            compare(view.model.currentIndex, 0)
            compare(tabs.tab, 0)

            // Double-click on a library row opens it in the chat tab.
            keyClick(Qt.Key_3, Qt.ControlModifier)
            const list = findChild(tabs, "sessionList")
            let second = null
            tryVerify(() => !!(second = findChild(list, "sessionRow1")))
            mouseDoubleClickSequence(second)
            compare(view.model.currentIndex, 1)
            compare(tabs.tab, 0)
        }

        // A wide window keeps the screens in a centred column; a narrow
        // one gives them all its width.
        function test_wideWindowKeepsAColumn_data() {
            return [
                { tag: "wide", width: 1280, column: 760 },
                { tag: "just over", width: 800, column: 760 },
                { tag: "narrow", width: 480, column: 480 }
            ]
        }
        function test_wideWindowKeepsAColumn(data) {
            const view = createTemporaryObject(sizedRootComponent, root, { width: data.width, height: 700 })
            tryCompare(view, "bootstrapped", true, 5000)
            const tabs = findChild(view, "tabs")
            for (let tab = 0; tab < 5; ++tab) {
                tabs.tab = tab
                const content = findChild(tabs, "tabContent")
                waitForRendering(tabs)
                compare(content.width, data.column)
                compare(content.x, (data.width - data.column) / 2)
            }
            compare(findChild(tabs, "tabBar").width, data.width)
        }

        function test_symbols_data() {
            return [
                { tag: "tab icon", name: "bubble.left.and.bubble.right", icon: true },
                { tag: "picture", name: "photo", icon: true },
                { tag: "drawn as glyph", name: "arrow.up", icon: false, glyph: "↑" },
                { tag: "unknown", name: "no.such.symbol", icon: false, glyph: "■" }
            ]
        }

        // Known symbols come from the Breeze theme; anything else still shows.
        function test_symbols(data) {
            const symbol = createTemporaryObject(symbolComponent, root, { name: data.name, size: 17 })
            tryCompare(symbol, "usesIcon", data.icon)
            if (!data.icon)
                compare(symbol.glyph, data.glyph)
            verify(symbol.implicitWidth > 0)
        }

        function test_sheetClosesOnEscape() {
            const sheet = createTemporaryObject(sheetComponent, root)
            sheet.open()
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }

        function test_clipboard() {
            Clipboard.copy("复制这一句")
            compare(Clipboard.text(), "复制这一句")
        }
    }
}
