import QtQuick
import QtQuick.Controls.Basic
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
            formState: sheetField.text
            TextInput {
                id: sheetField
                objectName: "sheetField"
                width: 200
                text: "原来的"
            }
        }
    }

    // A page taller than the window with a field of each kind on it.
    Component {
        id: fieldPageComponent
        Flickable {
            width: 400
            height: 300
            contentHeight: 2000
            boundsBehavior: Flickable.StopAtBounds
            Column {
                y: 40
                width: 400
                spacing: 20
                ChatInputField {
                    objectName: "chatInputField"
                    width: 400
                }
                MultilineField {
                    objectName: "multilineField"
                    width: 400
                }
            }
        }
    }

    ScreenTestCase {
        name: "AppShell"
        when: windowShown

        // The conversations are not read ahead here: the main view may be
        // made while they are read, but stays hidden behind the spinner.
        function test_spinnerThenChatTab() {
            const view = createTemporaryObject(rootViewComponent, root)
            verify(!view.bootstrapped)
            verify(findChild(view, "bootSpinner").visible)
            const tabBar = findChild(view, "tabBar")
            verify(!tabBar || !tabBar.visible)
            tryCompare(view, "bootstrapped", true, 5000)
            verify(!findChild(view, "bootSpinner").visible)
            verify(view.model.isBootstrapped)
            verify(findChild(view, "chatView"))
            compare(findChild(view, "tabs").tab, 0)
            // Made while hidden, the chat is still ready to type into.
            tryVerify(() => findChild(view, "chatInput").activeFocus)
        }

        function test_tabs() {
            const view = createTemporaryObject(rootViewComponent, root)
            tryCompare(view, "bootstrapped", true, 5000)
            const tabs = findChild(view, "tabs")
            const content = findChild(tabs, "tabContent")
            waitForRendering(tabs)

            const chat = content.item
            verify(chat.objectName === "chatView")
            mouseClick(findChild(tabs, "tabButton0"))
            compare(content.item, chat)

            mouseClick(findChild(tabs, "tabButton4"))
            compare(tabs.tab, 4)
            verify(findChild(tabs, "tabButton4").selected)
            verify(!findChild(tabs, "tabButton0").selected)
            compare(content.item.title, "设置")
            verify(!chat.visible)

            tabs.tab = 7
            compare(content.item.title, "设置")

            // Each screen is made with the app model, and More with the
            // channel choice, which makes the picked channel the one in force.
            mouseClick(findChild(tabs, "tabButton3"))
            const more = content.item
            compare(more.objectName, "moreView")
            compare(more.model, view.model)
            const added = view.model.providerStore.add("备用", "https://api.example.com", "m1", "openaiCompatible")
            more.selectHandler(added)
            compare(view.model.providerName, "备用")
        }

        // What was typed on a tab is there again after a trip to other tabs:
        // the chat's text and picked files, the write screen's paragraph, and
        // the tavern's scene and transcript, even after going back to the list.
        function test_tabsKeepWhatWasTyped() {
            const view = createTemporaryObject(rootViewComponent, root)
            tryCompare(view, "bootstrapped", true, 5000)
            const tabs = findChild(view, "tabs")
            const content = findChild(tabs, "tabContent")
            waitForRendering(tabs)

            const chat = content.item
            chat.input = "没发出去的字"
            chat.attachmentDraft.addFile(backend.writeTextFile("提纲.txt", "一、开头"))
            compare(chat.attachmentDraft.count, 1)

            mouseClick(findChild(tabs, "tabButton1"))
            const write = content.item
            compare(write.objectName, "writeView")
            write.draft = "贴进来的一段话"

            mouseClick(findChild(tabs, "tabButton3"))
            const more = content.item
            more.open(0)
            const tavern = more.stack.currentItem
            tavern.stage.sceneText = "雨夜的客栈"
            tavern.stage.draft = "第一行\n第二行"

            // A hidden library takes no keys: Delete elsewhere deletes nothing.
            mouseClick(findChild(tabs, "tabButton2"))
            const conversations = view.model.sessionCount
            mouseClick(findChild(tabs, "tabButton4"))
            keyClick(Qt.Key_Delete)
            compare(view.model.sessionCount, conversations)

            mouseClick(findChild(tabs, "tabButton0"))
            compare(content.item, chat)
            compare(chat.input, "没发出去的字")
            compare(findChild(chat, "chatInput").text, "没发出去的字")
            compare(chat.attachmentDraft.count, 1)

            mouseClick(findChild(tabs, "tabButton1"))
            compare(content.item, write)
            compare(findChild(write, "draftEditor").text, "贴进来的一段话")

            mouseClick(findChild(tabs, "tabButton3"))
            compare(more.stack.currentItem, tavern)
            more.goBack()
            tryCompare(more.stack, "depth", 1)
            more.open(0)
            compare(more.stack.currentItem, tavern)
            compare(tavern.stage.sceneText, "雨夜的客栈")
            compare(tavern.stage.transcriptLineCount, 2)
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

            // Double-click on a library row opens it in the chat tab (the
            // kept library still holds the search typed above: empty it).
            keyClick(Qt.Key_3, Qt.ControlModifier)
            field.text = ""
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

        // The first item under `item` that draws a text.
        function drawnText(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                const found = child.text !== undefined ? child : drawnText(child)
                if (found)
                    return found
            }
            return null
        }

        // Whether the grabbed item has a pixel of an orange tint (an untinted
        // Breeze icon is grey; thin strokes are partly blended with what is
        // behind them).
        function drawsInOrange(item) {
            const image = grabImage(item)
            for (let x = 0; x < image.width; ++x) {
                for (let y = 0; y < image.height; ++y) {
                    const pixel = image.pixel(x, y)
                    if (pixel.r - pixel.b > 0.3 && pixel.g > pixel.b)
                        return true
                }
            }
            return false
        }

        // Known symbols come from the Breeze theme, drawn in the symbol's
        // colour; anything else still shows, as a glyph in that colour. The
        // symbol draws the glyph itself, with no Text beside it: the tab
        // bar's stand-ins are missing from the CJK face, and a Text laid out
        // even while hidden would load a fallback font at every start.
        function test_symbols(data) {
            const symbol = createTemporaryObject(symbolComponent, root,
                                                 { name: data.name, size: 17, color: "#ff8000" })
            tryCompare(symbol, "usesIcon", data.icon)
            verify(!drawnText(symbol), "a text was made for the symbol")
            if (!data.icon)
                compare(symbol.glyph, data.glyph)
            waitForRendering(symbol)
            verify(drawsInOrange(symbol), "the symbol is not drawn in its colour")
            verify(symbol.implicitWidth > 0)
        }

        // Sized larger than its symbol (as a button's content), an icon is
        // drawn at its own side in the middle, not stretched to the box.
        function test_symbolKeepsItsSideInALargerBox() {
            const symbol = createTemporaryObject(symbolComponent, root,
                                                 { name: "photo", size: 16, color: "#ff8000", width: 60, height: 60 })
            tryCompare(symbol, "usesIcon", true)
            waitForRendering(symbol)
            const image = grabImage(symbol)
            const margin = (60 - symbol.side) / 2
            let inside = 0
            for (let x = 0; x < image.width; ++x) {
                for (let y = 0; y < image.height; ++y) {
                    const pixel = image.pixel(x, y)
                    if (!(pixel.r - pixel.b > 0.3 && pixel.g > pixel.b))
                        continue
                    verify(x >= margin - 1 && x <= 60 - margin && y >= margin - 1 && y <= 60 - margin,
                           "drawn outside its side at " + x + "," + y)
                    ++inside
                }
            }
            verify(inside > 0)
        }

        function test_sheetClosesOnEscape() {
            const sheet = createTemporaryObject(sheetComponent, root)
            sheet.open()
            tryCompare(sheet, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }

        // A click on the dimmed screen closes a sheet only when nothing typed
        // there would be lost.
        function test_sheetKeepsUnsavedEditsOnOutsideClick() {
            const sheet = createTemporaryObject(sheetComponent, root)
            sheet.open()
            tryCompare(sheet, "opened", true)
            mouseClick(root, root.width / 2, 10)
            tryCompare(sheet, "visible", false)

            sheet.open()
            tryCompare(sheet, "opened", true)
            verify(!sheet.hasUnsavedEdits)
            findChild(sheet.contentItem, "sheetField").text = "改过的"
            verify(sheet.hasUnsavedEdits)
            mouseClick(root, root.width / 2, 10)
            wait(50)
            verify(sheet.opened)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }

        // The wheel over a field whose text fits scrolls the page; over a
        // field with more text than room, the field.
        function test_wheelOverField_data() {
            const longText = "很长的一段话，要占好多行。\n".repeat(40)
            return [
                { tag: "chat input, text fits", field: "chatInputField", text: "一行字", pageMoves: true },
                { tag: "chat input, text longer", field: "chatInputField", text: longText, pageMoves: false },
                { tag: "multi-line field, text fits", field: "multilineField", text: "一行字", pageMoves: true },
                { tag: "multi-line field, text longer", field: "multilineField", text: longText, pageMoves: false }
            ]
        }

        function test_wheelOverField(data) {
            const page = createTemporaryObject(fieldPageComponent, root)
            const field = part(page, data.field)
            field.text = data.text
            waitForRendering(page)
            mouseWheel(field, field.width / 2, field.height / 2, 0, -120)
            if (data.pageMoves) {
                tryVerify(() => page.contentY > 0, 2000, "the page scrolls")
            } else {
                const inner = field.textArea.parent.parent
                tryVerify(() => inner.contentY > 0, 2000, "the field scrolls")
                compare(page.contentY, 0)
                if (field.maximumLines !== undefined) {
                    verify(field.height < field.maximumLines * field.lineHeight + 30, "the field stops growing")
                    verify(inner.ScrollBar.vertical !== null, "the field has its scroll bar")
                    field.text = "一句不换行的长话".repeat(20)
                    verify(field.textArea.lineCount > 1, "the text wraps at the field's width")
                }
            }
        }

        function test_clipboard() {
            Clipboard.copy("复制这一句")
            compare(Clipboard.text(), "复制这一句")
        }
    }
}
