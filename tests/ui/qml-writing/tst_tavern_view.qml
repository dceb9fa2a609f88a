import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The tavern over a real app model's folder: cards, worldbook, Start and
// Continue with and without host callbacks.
// Tall enough that every panel is in view for clicking.
Item {
    id: root
    width: 480
    height: 1800

    Component {
        id: tavernComponent
        TavernView {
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

    // What the host callbacks received.
    QtObject {
        id: host
        property var started: []
        property var continued: []
        function onStart(systemText, userText) { started.push({ system: systemText, user: userText }) }
        function onContinue(text) { continued.push(text) }
    }

    ScreenTestCase {
        id: test
        name: "TavernView"
        when: windowShown

        readonly property string instruction: "接着上面往下写一段：不要替我说话，只写这个人的台词与动作，保持他的口气，不加解释。"

        function init() {
            host.started = []
            host.continued = []
        }

        function makeTavern(hosted) {
            const model = backend.newModel()
            const properties = { model: model }
            if (hosted) {
                properties.startHandler = host.onStart
                properties.continueHandler = host.onContinue
            }
            const view = createTemporaryObject(tavernComponent, root, properties)
            verify(view)
            waitForRendering(view)
            return view
        }

        function label(view, section) {
            return view.stage.cards.sections.find(s => s.section === section).label
        }

        // A selected card with a self-introduction, a scene and an opening line.
        function addCard(view) {
            const card = view.stage.cards.newCard()
            card.name = " 沈砚 "
            card.selfIntro = "我是茶馆掌柜，见到{{user}}就笑，{{char}}从不赊账。"
            card.scene = "北平前门的茶馆"
            card.greeting = "客官里边请。"
            view.stage.saveCard(card)
            return card
        }

        function personaBlock(view, withGreeting, scene) {
            let block = "[人设卡：沈砚]\n"
                + "【" + label(view, "self") + "】\n我是茶馆掌柜，见到你就笑，沈砚从不赊账。\n"
                + "【" + label(view, "scene") + "】\n" + (scene || "北平前门的茶馆")
            if (withGreeting)
                block += "\n【" + label(view, "greeting") + "】\n客官里边请。"
            return block
        }

        function addEntry(view, keys, content, enabled) {
            const entry = view.stage.worldbook.newEntry()
            entry.keys = keys
            entry.content = content
            entry.enabled = enabled === undefined ? true : enabled
            view.stage.worldbook.save(entry)
            return entry
        }

        function say(view, line) {
            const field = part(view, "tavernInput")
            field.insert(field.length, line)
        }

        function test_startWithoutHostFillsPreview() {
            const view = makeTavern(false)
            addCard(view)
            compare(view.stage.sceneText, "北平前门的茶馆")
            compare(view.stage.greetingText, "客官里边请。")
            verify(!part(view, "startButton").enabled)
            say(view, "  你好 ")
            verify(part(view, "startButton").enabled)
            compare(view.stage.systemBlock, personaBlock(view, true))

            mouseClick(part(view, "startButton"))
            compare(view.stage.draft, "你：你好")
            compare(view.stage.input, "")
            compare(part(view, "tavernInput").text, "")
            compare(view.stage.preview, "【system】\n" + personaBlock(view, true) + "\n\n【user】\n你好")
            verify(part(view, "previewPanel").visible)
            compare(view.stage.notice, "")
            compare(part(view, "lineCount").text, "1 行")

            // Once the scene has a line the opening line is left out.
            say(view, "再见")
            mouseClick(part(view, "startButton"))
            compare(view.stage.draft, "你：你好\n你：再见")
            compare(view.stage.preview, "【system】\n" + personaBlock(view, false) + "\n\n【user】\n再见")
            compare(host.started.length, 0)
        }

        function test_startWithHostHandsOver() {
            const view = makeTavern(true)
            addCard(view)
            say(view, "你好")
            mouseClick(part(view, "startButton"))
            compare(host.started.length, 1)
            compare(host.started[0].system, personaBlock(view, true))
            compare(host.started[0].user, "你好")
            compare(view.stage.notice, "已交给对话页：共 " + personaBlock(view, true).length + " 字设定")
            compare(part(view, "noticeText").text, view.stage.notice)
            verify(!view.stage.previewVisible)
            compare(view.stage.draft, "你：你好")
        }

        function test_startNeedsACard() {
            const view = makeTavern(true)
            say(view, "你好")
            mouseClick(part(view, "startButton"))
            compare(view.stage.notice, "先选一张角色卡")
            compare(view.stage.draft, "")
            compare(view.stage.input, "你好")
            compare(host.started.length, 0)
            verify(part(view, "noCardsText").visible)
            verify(part(view, "noCardSceneText").visible)
        }

        function test_continue_data() {
            return [
                { tag: "nothing, no host", hosted: false, card: false, draft: "" },
                { tag: "nothing, host", hosted: true, card: false, draft: "" },
                { tag: "card and transcript, no host", hosted: false, card: true, draft: "\n你：坐吧\n" },
                { tag: "card and transcript, host", hosted: true, card: true, draft: "你：坐吧" }
            ]
        }

        function test_continue(data) {
            const view = makeTavern(data.hosted)
            if (data.card)
                addCard(view)
            const transcript = part(view, "transcriptEditor")
            transcript.textArea.insert(0, data.draft)
            compare(view.stage.draft, data.draft)
            mouseClick(part(view, "continueButton"))

            let expected = instruction
            if (data.card)
                expected = personaBlock(view, false) + "\n\n【最近发生的事】\n你：坐吧\n\n" + instruction
            if (data.hosted) {
                compare(host.continued.length, 1)
                compare(host.continued[0], expected)
                compare(view.stage.notice, "已交给对话页续写")
                verify(!view.stage.previewVisible)
            } else {
                compare(view.stage.preview, expected)
                verify(part(view, "previewPanel").visible)
                compare(part(view, "previewText").text, expected)
            }
            compare(view.stage.draft, data.draft)
        }

        function test_worldbookPinsAndHits() {
            const view = makeTavern(false)
            const beijing = addEntry(view, ["北平"], "民国十七年的北平，冬天极冷。")
            const teahouse = addEntry(view, ["茶馆"], "茶馆在前门大街。")
            addEntry(view, [], "这里没有电灯。")
            const warlord = addEntry(view, ["军阀"], "军阀混战。", false)
            compare(view.stage.worldbook.count, 4)

            // 北平 is outside the last six lines.
            part(view, "transcriptEditor").textArea.insert(0, "北平\n一\n二\n三\n四\n五\n六")
            compare(part(view, "lineCount").text, "7 行")
            // Hits over the whole scan text: 北平 and the keyless entry.
            compare(view.stage.hitCount, 2)
            compare(part(view, "hitCount").text, "命中 2 条")
            let block = view.stage.systemBlock
            verify(block.indexOf("这里没有电灯。") >= 0, block)
            verify(block.indexOf("冬天极冷") < 0, block)
            verify(block.indexOf("茶馆在前门大街") < 0, block)

            // A pinned entry goes in without a hit, and does not count as one.
            waitForRendering(view)
            mouseClick(findChild(part(view, "entryRow1"), "pinButton"))
            compare(view.stage.forcedIds, [teahouse.id])
            compare(view.stage.hitCount, 2)
            verify(view.stage.systemBlock.indexOf("茶馆在前门大街。") >= 0)

            // A pinned but disabled entry stays out.
            mouseClick(findChild(part(view, "entryRow3"), "pinButton"))
            verify(view.stage.systemBlock.indexOf("军阀混战") < 0)

            // The input is scanned too.
            say(view, "说起北平")
            compare(view.stage.hitCount, 2)
            verify(view.stage.systemBlock.indexOf("冬天极冷") >= 0)

            // Switching the keyless entry off takes it out of the hits.
            const keylessSwitch = findChild(part(view, "entryRow2"), "entrySwitch")
            mouseClick(keylessSwitch)
            compare(view.stage.hitCount, 1)
            verify(view.stage.systemBlock.indexOf("这里没有电灯") < 0)

            // Deleting a pinned entry unpins it.
            view.stage.deleteEntry(teahouse.id)
            compare(view.stage.forcedIds, [warlord.id])
        }

        function test_newEntryOrder() {
            const view = makeTavern(false)
            compare(view.stage.worldbook.newEntry().order, 1)
            const entry = view.stage.worldbook.newEntry()
            entry.keys = ["北平"]
            entry.order = 7
            view.stage.worldbook.save(entry)
            addEntry(view, ["茶馆"], "前门。")
            compare(view.stage.worldbook.newEntry().order, 9)

            mouseClick(part(view, "newEntryButton"))
            const editor = part(view, "entryEditor")
            tryCompare(editor, "opened", true)
            compare(part(editor.contentItem, "sheetTitle").text, "新增世界书条目")
            compare(part(editor.contentItem, "orderLabel").text, "注入顺序：9")
            verify(!part(editor.contentItem, "deleteEntryButton").visible)
        }

        function test_entryEditor() {
            const view = makeTavern(false)
            mouseClick(part(view, "newEntryButton"))
            const editor = part(view, "entryEditor")
            tryCompare(editor, "opened", true)
            const form = editor.contentItem

            // Blank: "保存" does nothing.
            mouseClick(part(form, "saveButton"))
            verify(editor.opened)
            compare(view.stage.worldbook.count, 0)

            // Typed keys are parsed at every edit and shown parsed afterwards.
            const keys = part(form, "keysField")
            keys.insert(0, "北平，茶馆")
            keys.textEdited()
            compare(editor.entry.keys, ["北平", "茶馆"])
            keys.editingFinished()
            compare(keys.text, "北平, 茶馆")
            mouseClick(part(form, "orderUp"))
            mouseClick(part(form, "saveButton"))
            tryCompare(editor, "visible", false)
            compare(view.stage.worldbook.count, 1)
            const row = part(view, "entryRow0")
            compare(findChild(row, "entryTitle").text, "北平、茶馆")
            compare(view.stage.worldbook.entry(row.model.id).order, 2)

            // Opened from its row it is an edit, with the delete button.
            waitForRendering(view)
            mouseClick(findChild(row, "entryTitle"))
            tryCompare(editor, "opened", true)
            compare(part(form, "sheetTitle").text, "编辑世界书条目")
            compare(keys.text, "北平, 茶馆")
            const remove = part(form, "deleteEntryButton")
            verify(remove.visible)
            mouseClick(remove)
            tryCompare(editor, "visible", false)
            compare(view.stage.worldbook.count, 0)
        }

        // A deleted card or worldbook entry comes back from the undo bar at
        // its place, with its id.
        function test_undoPutsTheRecordBack_data() {
            return [
                { tag: "card", row: "cardChip", editor: "cardEditor", button: "deleteCardButton" },
                { tag: "worldbook entry", row: "entryRow", editor: "entryEditor", button: "deleteEntryButton" }
            ]
        }

        function test_undoPutsTheRecordBack(data) {
            const view = makeTavern(false)
            const bar = createTemporaryObject(undoBarComponent, root)
            const isCard = data.tag === "card"
            for (const name of ["甲", "乙", "丙"]) {
                if (isCard) {
                    const card = view.stage.cards.newCard()
                    card.name = name
                    view.stage.saveCard(card)
                } else {
                    addEntry(view, [name], name + "的设定")
                }
            }
            waitForRendering(view)
            const shown = () => [0, 1, 2].map(i => findChild(view, data.row + i)).filter(row => !!row)
                .map(row => row.model.id + " " + (isCard ? row.displayName : findChild(row, "entryTitle").text))
            const before = shown()
            compare(before.length, 3)

            if (isCard) {
                mouseClick(part(view, "cardChip1"))
                mouseClick(part(view, "editCardButton"))
            } else {
                mouseClick(part(part(view, "entryRow1"), "entryTitle"))
            }
            const editor = part(view, data.editor)
            tryCompare(editor, "opened", true)
            mouseClick(reveal(part(editor.contentItem, data.button)))
            tryCompare(editor, "visible", false)
            waitForRendering(view)
            compare(shown(), [before[0], before[2]])

            verify(bar.visible)
            compare(part(bar, "undoText").text, "已删除「乙」")
            mouseClick(part(bar, "undoButton"))
            verify(!bar.visible)
            waitForRendering(view)
            compare(shown(), before)
        }

        function test_sceneEditsGoBackOnlyOnWriteBack() {
            const view = makeTavern(false)
            const card = addCard(view)
            verify(part(view, "writeBackButton").visible)
            const scene = part(view, "sceneEditor")
            scene.textArea.selectAll()
            scene.textArea.remove(0, scene.textArea.length)
            scene.textArea.insert(0, "  雪夜的城墙下 ")
            say(view, "冷吗")
            compare(view.stage.systemBlock, personaBlock(view, true, "雪夜的城墙下"))
            compare(view.stage.cards.card(card.id).scene, "北平前门的茶馆")

            mouseClick(part(view, "writeBackButton"))
            compare(view.stage.cards.card(card.id).scene, "雪夜的城墙下")
            compare(view.stage.notice, "场景与开场白已写回「沈砚」")
        }

        function test_previewCopyAndCollapse() {
            const view = makeTavern(false)
            mouseClick(part(view, "continueButton"))
            verify(part(view, "previewPanel").visible)
            waitForRendering(view)
            Clipboard.copy("旧的")
            mouseClick(part(view, "copyPreviewButton"))
            compare(Clipboard.text(), instruction)
            compare(view.stage.notice, "已复制提示词")
            mouseClick(part(view, "collapsePreviewButton"))
            verify(!part(view, "previewPanel").visible)
        }

        function test_chipSelectsAndSyncs() {
            const view = makeTavern(false)
            addCard(view)
            const second = view.stage.cards.newCard()
            second.name = "小满"
            view.stage.saveCard(second)
            waitForRendering(view)
            compare(part(view, "selectedCardName").text, "沈砚")
            compare(part(view, "selectedCardFilled").text, "已填 3 节")
            mouseClick(part(view, "cardChip1"))
            compare(view.stage.cards.selectedId, second.id)
            compare(part(view, "selectedCardName").text, "小满")
            compare(view.stage.sceneText, "")
            compare(view.stage.greetingText, "")
        }
    }
}
