import QtQuick
import QtTest
import "../qml-shared"
import Korva

// Character cards and lorebooks of the role-play community on the persona
// screen and in the tavern's worldbook panel, over real fixture files.
Item {
    id: root
    width: 480
    height: 1800

    Component {
        id: personaComponent
        PersonaView {
            anchors.fill: parent
        }
    }

    Component {
        id: tavernComponent
        TavernView {
            anchors.fill: parent
        }
    }

    ScreenTestCase {
        name: "RolePlayExchange"
        when: windowShown

        function makeView(component, model) {
            const view = createTemporaryObject(component, root, { model: model || backend.newModel() })
            verify(view)
            waitForRendering(view)
            return view
        }

        // What the picker hands over when the user picks the file; it is
        // read off the window's thread.
        function pick(view, exchange, fileUrl) {
            part(view, "rolePlayPicker").fileChosen(fileUrl)
            tryVerify(() => !exchange.busy, 20000)
            waitForRendering(view)
        }

        function pickCard(view, name) {
            pick(view, view.exchange, backend.rolePlayFixture(name))
        }

        function panelExchange(tavern) {
            return part(tavern, "worldbookPanel").exchange
        }

        // The stored entries as "keys | content | on/off | order".
        function entryLines(tavern) {
            const worldbook = tavern.stage.worldbook
            const lines = []
            for (let i = 0; i < worldbook.count; ++i) {
                const row = part(tavern, "entryRow" + i)
                const entry = worldbook.entry(row.model.id)
                lines.push(entry.keys.join("/") + " | " + entry.content + " | "
                           + (entry.enabled ? "on" : "off") + " | " + entry.order)
            }
            return lines
        }

        // A tavern whose worldbook holds one entry at order 7.
        function tavernWithOneEntry(model) {
            const tavern = makeView(tavernComponent, model)
            const entry = tavern.stage.worldbook.newEntry()
            entry.keys = ["已有"]
            entry.content = "原来的条目"
            entry.order = 7
            tavern.stage.worldbook.save(entry)
            return tavern
        }

        function test_importButtonsOpenThePicker_data() {
            return [{ tag: "persona", component: personaComponent, button: "importCardButton" },
                    { tag: "tavern", component: tavernComponent, button: "importLorebookButton" }]
        }

        function test_importButtonsOpenThePicker(data) {
            const view = makeView(data.component)
            const button = reveal(part(view, data.button))
            waitForRendering(view)
            const picker = part(view, "rolePlayPicker")
            compare(picker.dialog, null) // made when first opened
            mouseClick(button)
            tryVerify(() => picker.dialog && picker.dialog.visible)
            compare(picker.dialog.nameFilters[0], "角色卡与世界书 (*.json *.png)")
            compare(picker.dialog.fileMode, 0) // one file
            picker.dialog.close()
        }

        function test_cardWithoutLorebookComesInAtOnce() {
            const view = makeView(personaComponent)
            pickCard(view, "card_v1.json")
            compare(part(view, "exchangeResult").text,
                    "已导入角色卡「沈砚」（3 个其他字段没有对应的位置，未导入）")
            verify(!part(view, "lorebookQuestion").visible)
            compare(part(view, "cardCount").text, "1 张")
            const card = view.personas.selectedCard
            compare(card.name, "沈砚")
            compare(card.greeting, "来了？{{user}}，门口的雪扫了没有。")
        }

        function test_embeddedLorebookQuestion_data() {
            return [{ tag: "导入", button: "withLorebookButton",
                      result: "已导入角色卡「沈砚」（2 条备选开场白、5 个其他字段没有对应的位置，未导入）；"
                              + "已导入 3 条世界书（跳过 1 条空条目，1 条的次要触发词、概率、位置、正则或递归设置没有对应的位置，未导入）",
                      entries: ["已有 | 原来的条目 | on | 7",
                                " | 民国十七年，北平冬天极冷。 | on | 8",
                                "琉璃厂/书铺 | 琉璃厂是旧书和古玩的集市。 | on | 18",
                                "天桥 | 天桥是{{user}}常去听书的地方。 | off | 28"] },
                    { tag: "只要角色卡", button: "cardOnlyButton",
                      result: "已导入角色卡「沈砚」（2 条备选开场白、5 个其他字段没有对应的位置，未导入）",
                      entries: ["已有 | 原来的条目 | on | 7"] }]
        }

        function test_embeddedLorebookQuestion(data) {
            const model = backend.newModel()
            tavernWithOneEntry(model).destroy()
            const view = makeView(personaComponent, model)
            pickCard(view, "card_v2.json")
            const question = part(view, "lorebookQuestion")
            verify(question.visible)
            compare(question.text, "这张卡带了 3 条世界书，一起导入？")
            // Nothing is stored before the answer.
            compare(part(view, "cardCount").text, "0 张")
            mouseClick(part(view, data.button))
            waitForRendering(view)
            verify(!question.visible)
            compare(part(view, "exchangeResult").text, data.result)
            compare(part(view, "cardCount").text, "1 张")
            compare(entryLines(makeView(tavernComponent, model)), data.entries)
        }

        function test_damagedFilesChangeNothing_data() {
            return [{ tag: "damaged PNG", file: "card_damaged.png", error: "这个 PNG 文件已损坏，读不出来" },
                    { tag: "no card", file: "card_no_chunk.png", error: "PNG 里没有角色卡数据" },
                    { tag: "bad base64", file: "card_bad_base64.png",
                      error: "PNG 里的角色卡数据已损坏（不是合法的 base64）" },
                    { tag: "not UTF-8", file: "card_not_utf8.json", error: "文件里的文字不是 UTF-8 编码，读不出来" },
                    { tag: "a lorebook", file: "worldinfo.json",
                      error: "这个文件不是角色卡：这是一本世界书，请到酒馆的世界书里用「导入世界书」" }]
        }

        function test_damagedFilesChangeNothing(data) {
            const view = makeView(personaComponent)
            pickCard(view, "card_v1.json")
            pickCard(view, data.file)
            compare(part(view, "exchangeError").text, data.error)
            verify(!part(view, "exchangeResult").visible)
            compare(part(view, "cardCount").text, "1 张")
        }

        function test_lorebookComesAfterTheEntriesThere() {
            const tavern = tavernWithOneEntry(backend.newModel())
            const exchange = panelExchange(tavern)
            pick(tavern, exchange, backend.rolePlayFixture("worldinfo.json"))
            compare(part(tavern, "exchangeResult").text,
                    "已导入 4 条世界书（跳过 1 条空条目，2 条的次要触发词、概率、位置、正则或递归设置没有对应的位置，未导入）")
            compare(entryLines(tavern), ["已有 | 原来的条目 | on | 7",
                                         " | 故事发生在 1928 年。 | on | 8",
                                         "北平/故都 | 民国十七年的北平，冬天极冷。 | on | 58",
                                         "茶馆 | 茶馆里人多嘴杂。 | off | 58",
                                         "天桥 | 天桥有说书的。 | on | 108"])
            pick(tavern, exchange, backend.rolePlayFixture("card_truncated.png"))
            compare(part(tavern, "exchangeError").text, "这个 PNG 文件已损坏，读不出来")
            compare(tavern.stage.worldbook.count, 5)
        }

        // What the tavern exports, another worldbook reads back as it was.
        function test_exportedWorldbookReadsBack() {
            const tavern = tavernWithOneEntry(backend.newModel())
            const exchange = panelExchange(tavern)
            pick(tavern, exchange, backend.rolePlayFixture("memorybook.json"))
            const before = entryLines(tavern)
            exchange.exportFolder = backend.appFolder() + "/exports"
            mouseClick(reveal(part(tavern, "exportLorebookButton")))
            tryVerify(() => !exchange.busy, 20000)
            const result = part(tavern, "exchangeResult").text
            verify(result.startsWith("已导出到「文档」文件夹：Korva-世界书-"), result)
            const file = exchange.exportFolder + "/" + result.split("：")[1]

            const other = makeView(tavernComponent)
            pick(other, panelExchange(other), "file://" + file)
            compare(part(other, "exchangeResult").text, "已导入 3 条世界书")
            compare(entryLines(other), before.map(line => line.replace(/\| (\d+)$/,
                                                 (m, order) => "| " + (Number(order) - 6))))
        }

        // The editor exports the card; the file reads back as the same card.
        function test_exportedCardReadsBack() {
            const view = makeView(personaComponent)
            pickCard(view, "card_v1.json")
            const card = view.personas.selectedCard
            card.speechHabits = "“得嘞”"
            view.personas.save(card)
            view.exchange.exportFolder = backend.appFolder() + "/exports"
            view.editCard(view.personas.card(card.id))
            const editor = part(view, "personaEditor")
            tryVerify(() => editor.opened)
            mouseClick(part(editor.contentItem, "exportCardButton"))
            tryVerify(() => !view.exchange.busy, 20000)
            compare(part(editor.contentItem, "exportCardNote").text, "已导出到「文档」文件夹：沈砚.json")
            editor.close()

            const other = makeView(personaComponent)
            pick(other, other.exchange, "file://" + view.exchange.exportFolder + "/沈砚.json")
            compare(part(other, "exchangeResult").text, "已导入角色卡「沈砚」")
            const read = other.personas.selectedCard
            for (const key of ["name", "scene", "selfIntro", "personality", "speechHabits",
                               "neverSay", "greeting", "examples"])
                compare(read[key], card[key], key)
        }
    }
}
