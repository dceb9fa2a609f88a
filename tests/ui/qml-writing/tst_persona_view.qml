import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The persona screen and its editor sheet over a real app model's folder.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: personaComponent
        PersonaView {
            anchors.fill: parent
        }
    }

    ScreenTestCase {
        id: test
        name: "PersonaView"
        when: windowShown

        function makePersona() {
            const view = createTemporaryObject(personaComponent, root, { model: backend.newModel() })
            verify(view)
            waitForRendering(view)
            return view
        }

        function label(view, section) {
            return view.personas.sections.find(s => s.section === section).label
        }

        function addCard(view, fields) {
            const card = Object.assign(view.personas.newCard(), fields)
            view.personas.save(card)
            return card
        }

        // The persona block the chat request gets for the selected card.
        function systemPromptOfChat(view) {
            backend.enqueueAnswer(["好"])
            const before = backend.requestCount()
            verify(view.model.send("你好"))
            verify(backend.waitForRequests(before + 1))
            tryCompare(view.model, "isStreaming", false)
            return backend.lastRequestBody().messages[0].content
        }

        function test_noCards() {
            const view = makePersona()
            verify(part(view, "noCardsText").visible)
            compare(part(view, "cardCount").text, "0 张")
            compare(part(view, "sectionsNote").text, "先在上面选中一张卡；勾选的小节才会拼进提示词。")
            verify(!part(view, "promptPreview").visible)
            mouseClick(part(view, "previewToggle"))
            verify(part(view, "promptPreview").visible)
            compare(part(view, "promptPreview").text, "还没选中卡，或勾选的小节全为空。")
            compare(part(view, "previewToggle").title, "收起")
        }

        function test_firstCardThroughEditor() {
            const view = makePersona()
            mouseClick(part(view, "newCardButton"))
            const editor = part(view, "personaEditor")
            tryCompare(editor, "opened", true)
            const form = editor.contentItem
            compare(part(form, "sheetTitle").text, "新建角色卡")
            verify(!part(form, "deleteCardButton").visible)

            part(form, "field_name").insert(0, "  沈砚\n")
            part(form, "field_scene").textArea.insert(0, "\n北平的茶馆  ")
            part(form, "field_selfIntro").textArea.insert(0, "  我是掌柜。 ")
            part(form, "field_greeting").textArea.insert(0, " 客官里边请。\n")
            mouseClick(part(form, "saveButton"))
            tryCompare(editor, "visible", false)

            compare(view.personas.count, 1)
            const saved = view.personas.selectedCard
            compare(saved.name, "沈砚")
            compare(saved.scene, "北平的茶馆")
            compare(saved.greeting, "客官里边请。")
            compare(saved.selfIntro, "  我是掌柜。 ")
            waitForRendering(view)
            const row = part(view, "cardRow0")
            compare(part(row, "cardName").text, "沈砚")
            compare(part(row, "cardScene").text, "身份：北平的茶馆")
            compare(part(row, "cardFilled").text, "已填小节：3 / 7")
            compare(part(row, "selectButton").contentItem.name, "checkmark.circle.fill")
            compare(part(view, "sectionsNote").text, "当前卡：沈砚。勾选的小节才会拼进提示词。")
        }

        // Tab walks the editor's fields in order and types nothing; the
        // focused field shows its ring.
        function test_tabWalksTheEditorFields() {
            const view = makePersona()
            mouseClick(part(view, "newCardButton"))
            const editor = part(view, "personaEditor")
            tryCompare(editor, "opened", true)
            const form = editor.contentItem
            const name = part(form, "field_name")
            const scene = part(form, "field_scene")
            const intro = part(form, "field_selfIntro")
            name.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(scene.textArea.activeFocus)
            verify(scene.active)
            verify(scene.border.width > 0)
            keyClick(Qt.Key_Tab)
            verify(intro.textArea.activeFocus)
            verify(!scene.active)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(scene.textArea.activeFocus)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(name.activeFocus)
            compare(scene.text, "")
            compare(intro.text, "")
            compare(name.text, "")
        }

        function test_editAndDelete() {
            const view = makePersona()
            addCard(view, { name: "沈砚" })
            addCard(view, { name: "" })
            waitForRendering(view)
            const second = part(view, "cardRow1")
            compare(part(second, "cardName").text, "未命名")
            compare(part(second, "cardScene").text, "身份：未设置")
            compare(part(second, "selectButton").contentItem.name, "circle")

            mouseClick(part(second, "openButton"))
            const editor = part(view, "personaEditor")
            tryCompare(editor, "opened", true)
            const form = editor.contentItem
            compare(part(form, "sheetTitle").text, "编辑角色卡")
            part(form, "field_name").insert(0, "小满")
            mouseClick(part(form, "saveButton"))
            tryCompare(editor, "visible", false)
            compare(part(second, "cardName").text, "小满")
            compare(view.personas.count, 2)

            mouseClick(part(part(view, "cardRow0"), "openButton"))
            tryCompare(editor, "opened", true)
            mouseClick(reveal(part(form, "deleteCardButton")))
            tryCompare(editor, "visible", false)
            compare(view.personas.count, 1)
            compare(part(part(view, "cardRow0"), "cardName").text, "小满")
        }

        function test_selectionReachesTheChat() {
            const view = makePersona()
            addCard(view, { name: "沈砚", selfIntro: "我是掌柜。" })
            verify(view.personas.hasSelection)
            verify(systemPromptOfChat(view).endsWith("\n\n[人设卡：沈砚]\n【" + label(view, "self") + "】\n我是掌柜。"))

            waitForRendering(view)
            const circle = part(part(view, "cardRow0"), "selectButton")
            mouseClick(circle)
            verify(!view.personas.hasSelection)
            compare(circle.contentItem.name, "circle")
            verify(systemPromptOfChat(view).indexOf("人设卡") < 0)

            mouseClick(circle)
            verify(view.personas.hasSelection)
        }

        function test_sectionsShapeThePreview() {
            const view = makePersona()
            addCard(view, { name: "沈砚", selfIntro: "我是{{user}}的掌柜。", personality: "寡言。" })
            mouseClick(part(view, "previewToggle"))
            const preview = part(view, "promptPreview")
            const selfPart = "【" + label(view, "self") + "】\n我是{{user}}的掌柜。"
            const personalityPart = "【" + label(view, "personality") + "】\n寡言。"
            verify(preview.text.endsWith("\n\n[人设卡：沈砚]\n" + selfPart + "\n" + personalityPart), preview.text)
            const base = preview.text.slice(0, preview.text.indexOf("\n\n[人设卡："))
            verify(base.length > 0)

            const personalityPill = part(view, "sectionPill_personality")
            compare(personalityPill.contentItem.children[0].name, "checkmark.square.fill")
            mouseClick(personalityPill)
            compare(personalityPill.contentItem.children[0].name, "square")
            compare(preview.text, base + "\n\n[人设卡：沈砚]\n" + selfPart)

            mouseClick(part(view, "sectionPill_self"))
            compare(preview.text, "还没选中卡，或勾选的小节全为空。")
            mouseClick(personalityPill)
            compare(preview.text, base + "\n\n[人设卡：沈砚]\n" + personalityPart)
        }
    }
}
