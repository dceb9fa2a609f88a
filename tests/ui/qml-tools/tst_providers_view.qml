import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The channel screen over a real provider store and an in-memory keychain.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: viewComponent
        ProvidersView {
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
        name: "ProvidersView"
        when: windowShown

        property var chosen: []

        function makeView(options) {
            const model = backend.newModel(options || {})
            chosen = []
            const view = createTemporaryObject(viewComponent, root, { model: model })
            verify(view)
            view.channelChosen.connect(id => chosen.push(id))
            waitForRendering(view)
            return view
        }

        function card(view, row) {
            const item = findChild(view, "providerCard_" + row)
            verify(item, "card " + row)
            return item
        }

        function click(item, name) {
            const target = part(item, name)
            verify(target.visible, name + " visible")
            mouseClick(target)
        }

        function type(field, text) {
            field.input.forceActiveFocus()
            field.input.selectAll()
            field.input.remove(0, field.input.length)
            field.input.insert(0, text)
        }

        function test_oneChannelIsCurrentWithoutDelete() {
            const view = makeView()
            const only = card(view, 0)
            compare(part(only, "cardTitle").text, "DeepSeek 官方")
            verify(part(only, "currentBadge").visible)
            verify(!part(only, "selectButton").visible)
            verify(!part(only, "deleteButton").visible)
            verify(!part(view, "noProvidersText").visible)
            compare(part(only, "keyMask").text, "未配置")
            verify(!part(only, "clearKeyButton").visible)
        }

        function test_onlyTheOtherChannelOffersDelete() {
            const view = makeView({ channels: ["硅基流动"] })
            const current = card(view, 0)
            const other = card(view, 1)
            verify(part(current, "currentBadge").visible)
            verify(!part(current, "deleteButton").visible)
            verify(!part(other, "currentBadge").visible)
            verify(part(other, "deleteButton").visible)

            const otherId = other.providerId
            backend.storeKey(otherId, "sk-other-123456789")
            click(other, "deleteButton")
            tryCompare(backend.storedChannels(), "length", 1)
            tryVerify(() => backend.storedKey(otherId) === "<none>")
            verify(!findChild(view, "providerCard_1"))
            verify(!part(card(view, 0), "deleteButton").visible)
        }

        // A deleted channel comes back from the undo bar at its place, with
        // its id and its key.
        function test_undoPutsTheChannelBack() {
            const view = makeView({ channels: ["硅基流动", "本地模型"] })
            const bar = createTemporaryObject(undoBarComponent, root)
            const ids = () => backend.storedChannels().map(channel => channel.id)
            const before = ids()
            compare(before.length, 3)
            const deleted = card(view, 1).providerId
            compare(deleted, before[1])
            backend.storeKey(deleted, "sk-other-123456789")

            click(card(view, 1), "deleteButton")
            tryCompare(backend.storedChannels(), "length", 2)
            tryVerify(() => backend.storedKey(deleted) === "<none>")
            verify(bar.visible)
            compare(part(bar, "undoText").text, "已删除「硅基流动」")

            mouseClick(part(bar, "undoButton"))
            verify(!bar.visible)
            tryCompare(backend.storedChannels(), "length", 3)
            compare(ids(), before)
            tryCompare(card(view, 1), "providerId", deleted)
            tryVerify(() => backend.storedKey(deleted) === "sk-other-123456789")
            tryCompare(part(card(view, 1), "keyMask"), "text", "sk-o••••6789")
        }

        function test_makeCurrentMovesBadgeAndTellsHandler() {
            const view = makeView({ channels: ["硅基流动"] })
            const other = card(view, 1)
            click(other, "selectButton")
            compare(backend.currentChannelId(), other.providerId)
            compare(chosen, [other.providerId])
            verify(part(card(view, 1), "currentBadge").visible)
            verify(!part(card(view, 0), "currentBadge").visible)
            verify(part(card(view, 0), "deleteButton").visible)
            verify(!part(card(view, 1), "deleteButton").visible)
        }

        function test_saveTrimsAndEmptyNameRestoresStoredName() {
            const view = makeView()
            let only = card(view, 0)
            type(part(only, "nameField"), "  ")
            type(part(only, "baseURLField"), "  https://api.example.com/v1 ")
            type(part(only, "modelField"), " my-model ")
            click(only, "kindChip_openaiCompatible")
            click(only, "saveButton")

            const stored = backend.storedChannels()[0]
            compare(stored.name, "DeepSeek 官方")
            compare(stored.baseURL, "https://api.example.com/v1")
            compare(stored.model, "my-model")
            compare(stored.kind, "openaiCompatible")
            only = card(view, 0)
            compare(part(only, "nameField").text, "DeepSeek 官方")
            compare(part(only, "baseURLField").text, "https://api.example.com/v1")

            type(part(only, "nameField"), " 我的通道 ")
            click(only, "saveButton")
            compare(backend.storedChannels()[0].name, "我的通道")
            compare(part(card(view, 0), "cardTitle").text, "我的通道")
            compare(part(card(view, 0), "nameField").text, "我的通道")
        }

        function test_keyStoreClearAndEmptyStore() {
            const view = makeView()
            const only = card(view, 0)
            const keyInput = part(only, "keyInput")
            const mask = part(only, "keyMask")
            keyInput.text = "  sk-abcdefghijkl  "
            click(only, "storeKeyButton")
            tryCompare(mask, "text", "sk-a••••ijkl")
            compare(backend.storedKey(only.providerId), "sk-abcdefghijkl")
            compare(keyInput.text, "")
            verify(part(only, "clearKeyButton").visible)

            click(only, "clearKeyButton")
            tryCompare(mask, "text", "未配置")
            compare(backend.storedKey(only.providerId), "<none>")
            verify(!part(only, "clearKeyButton").visible)

            keyInput.text = "short"
            click(only, "storeKeyButton")
            tryCompare(mask, "text", "•••••")
            keyInput.text = "   "
            click(only, "storeKeyButton")
            tryCompare(mask, "text", "未配置")
            compare(backend.storedKey(only.providerId), "<none>")
        }

        // A key the keyring does not take stays in the field, and the card
        // says why.
        function test_keyNotStoredSaysSo() {
            const view = makeView()
            const only = card(view, 0)
            const keyInput = part(only, "keyInput")
            const problem = part(only, "keyProblem")
            verify(!problem.visible)
            backend.refuseNextKeychainJob("钥匙环的解锁被取消了")
            keyInput.text = "sk-typed-0000aaaa"
            click(only, "storeKeyButton")
            tryVerify(() => problem.visible)
            compare(problem.text, "Key 没有保存：钥匙环的解锁被取消了")
            compare(keyInput.text, "sk-typed-0000aaaa")
            compare(part(only, "keyMask").text, "未配置")
            compare(backend.storedKey(only.providerId), "<none>")

            click(only, "storeKeyButton")
            tryCompare(part(only, "keyMask"), "text", "sk-t••••aaaa")
            compare(keyInput.text, "")
            verify(!problem.visible)
        }

        function test_settingsKeyOfferedOnlyWhileChannelHasNone() {
            const without = makeView()
            verify(!part(card(without, 0), "adoptKeyButton").visible)

            const view = makeView({ legacyKey: "sk-settings-key-9876" })
            const only = card(view, 0)
            verify(part(only, "adoptKeyButton").visible)
            click(only, "adoptKeyButton")
            tryCompare(part(only, "keyMask"), "text", "sk-s••••9876")
            compare(backend.storedKey(only.providerId), "sk-settings-key-9876")
            verify(!part(only, "adoptKeyButton").visible)
            verify(part(only, "clearKeyButton").visible)
        }

        function test_settingsKeyAppearsWhenSettingsStoreOne() {
            const view = makeView()
            const only = card(view, 0)
            verify(!part(only, "adoptKeyButton").visible)
            view.model.setAPIKey("sk-later-000011112222")
            tryVerify(() => part(only, "adoptKeyButton").visible)
        }

        function test_sheetCreatesPrefilledChannelWithoutMakingItCurrent() {
            const view = makeView()
            const before = backend.currentChannelId()
            click(view, "newButton")
            const sheet = part(view, "addSheet")
            tryCompare(sheet, "opened", true)
            const form = part(view, "addForm")
            compare(form.name, "")
            compare(form.baseURL, "https://api.deepseek.com")
            compare(form.model, "deepseek-chat")
            compare(form.kind, "deepSeek")
            mouseClick(part(form, "createButton"))
            tryCompare(sheet, "visible", false)

            const channels = backend.storedChannels()
            compare(channels.length, 2)
            compare(channels[1].name, "新通道")
            compare(channels[1].baseURL, "https://api.deepseek.com")
            compare(channels[1].model, "deepseek-chat")
            compare(channels[1].kind, "deepSeek")
            compare(backend.currentChannelId(), before)
            verify(!part(card(view, 1), "currentBadge").visible)
        }

        function test_sheetCancelsWithEscAndStartsOverEachTime() {
            const view = makeView()
            click(view, "newButton")
            const sheet = part(view, "addSheet")
            tryCompare(sheet, "opened", true)
            const form = part(view, "addForm")
            type(part(form, "newNameField"), "草稿")
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            compare(backend.storedChannels().length, 1)

            click(view, "newButton")
            tryCompare(sheet, "opened", true)
            compare(form.name, "")
            mouseClick(part(form, "cancelButton"))
            tryCompare(sheet, "visible", false)
            compare(backend.storedChannels().length, 1)
        }
    }
}
