import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The settings screen over a real app model: what is saved when, the key
// line, the keychain warning and the connection test.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: settingsComponent
        SettingsView {
            anchors.fill: parent
        }
    }

    ScreenTestCase {
        name: "SettingsView"
        when: windowShown

        function makeSettings(withKey) {
            const model = backend.newModel([], "normal", withKey === undefined ? true : withKey)
            const view = createTemporaryObject(settingsComponent, root, { model: model })
            verify(view)
            waitForRendering(view)
            return view
        }

        // Replaces a field's text by typing, as the user would.
        function retype(input, text) {
            mouseClick(input)
            input.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function scrollTo(view, item) {
            const scroller = part(view, "settingsScroller")
            const y = item.mapToItem(scroller.contentItem, 0, 0).y
            scroller.contentY = Math.max(0, Math.min(y - 40, scroller.contentHeight - scroller.height))
            waitForRendering(view)
        }

        function test_channelFieldSavesOnReturn() {
            const view = makeSettings()
            const name = part(view, "nameField").field
            const before = backend.storedSettings().name
            retype(name, "Home")
            compare(view.model.providerName, "Home")
            compare(backend.storedSettings().name, before)
            keyClick(Qt.Key_Return)
            compare(backend.storedSettings().name, "Home")

            retype(part(view, "modelField").field, "m-2")
            keyClick(Qt.Key_Enter)
            compare(backend.storedSettings().model, "m-2")
        }

        function test_typedFieldGoesOutWithTheNextSliderSave() {
            const view = makeSettings()
            retype(part(view, "baseUrlField").field, "http://h:1")
            verify(backend.storedSettings().baseURL !== "http://h:1")
            const slider = part(view, "temperatureSlider")
            slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            const stored = backend.storedSettings()
            compare(stored.baseURL, "http://h:1")
            compare(stored.temperature, 0.9)
        }

        function test_temperatureSlider() {
            const view = makeSettings()
            const slider = part(view, "temperatureSlider")
            const label = part(view, "temperatureValue")
            compare(label.text, "0.8")
            slider.forceActiveFocus()
            for (let i = 0; i < 10; ++i)
                keyClick(Qt.Key_Right)
            compare(view.model.temperature, 1.5)
            compare(label.text, "1.5")
            compare(backend.storedSettings().temperature, 1.5)
            for (let i = 0; i < 20; ++i)
                keyClick(Qt.Key_Left)
            compare(view.model.temperature, 0)
            compare(label.text, "0.0")
            compare(backend.storedSettings().temperature, 0)

            // Anywhere on the track lands on a tenth.
            for (const at of [0.13, 0.37, 0.52, 0.91]) {
                mouseClick(slider, slider.leftPadding + at * slider.availableWidth, slider.height / 2)
                const value = view.model.temperature
                verify(value >= 0 && value <= 1.5, value)
                compare(Math.round(value * 10) / 10, value)
                compare(label.text, value.toFixed(1))
                compare(backend.storedSettings().temperature, value)
            }
        }

        function test_tokenStepper_data() {
            return [
                { tag: "up", from: 2048, button: "stepUp", to: 2304 },
                { tag: "down", from: 2048, button: "stepDown", to: 1792 },
                { tag: "up to the top", from: 7936, button: "stepUp", to: 8192 },
                { tag: "down to the bottom", from: 512, button: "stepDown", to: 256 },
                { tag: "stops at the top", from: 8192, button: "stepUp", to: 8192 },
                { tag: "stops at the bottom", from: 256, button: "stepDown", to: 256 },
                { tag: "off the grid, up", from: 1000, button: "stepUp", to: 1256 },
                { tag: "near the top", from: 8000, button: "stepUp", to: 8192 }
            ]
        }

        function test_tokenStepper(data) {
            const view = makeSettings()
            view.model.maxTokens = data.from
            view.model.saveSettings()
            const stepper = part(view, "maxTokensStepper")
            scrollTo(view, stepper)
            const button = part(stepper, data.button)
            compare(button.enabled, data.from !== (data.button === "stepUp" ? 8192 : 256))
            mouseClick(button)
            compare(view.model.maxTokens, data.to)
            compare(part(view, "maxTokensValue").text, String(data.to))
            compare(backend.storedSettings().maxTokens, data.to)
            compare(button.enabled, data.to !== (data.button === "stepUp" ? 8192 : 256))
        }

        function test_keySaveAndClear() {
            const view = makeSettings()
            const line = part(view, "maskedKey")
            const field = part(view, "keyField")
            compare(line.text, "当前：sk-t••••0000（默认 Key）")
            verify(!part(view, "keychainProblem").visible)

            retype(field, "sk-new-key-12345678")
            mouseClick(part(view, "saveKeyButton"))
            tryCompare(line, "text", "当前：sk-n••••5678（默认 Key）")
            compare(field.text, "")
            compare(view.keyInput, "")

            // Clearing keeps what is typed.
            retype(field, "abc")
            mouseClick(part(view, "clearKeyButton"))
            tryCompare(line, "text", "当前：未配置")
            compare(field.text, "abc")

            retype(field, "short")
            keyClick(Qt.Key_Return)
            tryCompare(line, "text", "当前：•••••（默认 Key）")

            // Saving an empty field deletes the key.
            mouseClick(part(view, "saveKeyButton"))
            tryCompare(line, "text", "当前：未配置")
        }

        // A key the keyring does not take stays in the field, the key in use
        // stays, and the line under it says why.
        function test_keyNotSavedSaysSo() {
            const view = makeSettings()
            const field = part(view, "keyField")
            const problem = part(view, "keychainProblem")
            backend.refuseNextKeychainJob("钥匙环的解锁被取消了")
            retype(field, "sk-typed-but-cancelled")
            mouseClick(part(view, "saveKeyButton"))
            tryVerify(() => problem.visible)
            compare(problem.text, "Key 没有保存：钥匙环的解锁被取消了")
            verify(sameColor(problem.color, Theme.danger))
            compare(part(view, "maskedKey").text, "当前：sk-t••••0000（默认 Key）")
            compare(field.text, "sk-typed-but-cancelled")

            // Saving again goes through.
            mouseClick(part(view, "saveKeyButton"))
            tryCompare(field, "text", "")
            verify(!problem.visible)
            compare(part(view, "maskedKey").text, "当前：sk-t••••lled（默认 Key）")
        }

        // The line names the key that requests carry and where it comes
        // from: a channel's own key goes before the default one.
        function test_keyLineShowsTheKeyInUse() {
            const view = makeSettings()
            const line = part(view, "maskedKey")
            tryCompare(line, "text", "当前：sk-t••••0000（默认 Key）")
            backend.storeChannelKey("sk-a-channel-key-9999")
            tryCompare(line, "text", "当前：sk-a••••9999（通道「测试通道」的 Key）")
            // Clearing the default key leaves the channel's in use.
            mouseClick(part(view, "clearKeyButton"))
            tryCompare(view.model, "apiKeyMasked", "未配置")
            compare(line.text, "当前：sk-a••••9999（通道「测试通道」的 Key）")
            backend.storeChannelKey("")
            tryCompare(line, "text", "当前：未配置")
        }

        // Settings and the channel screen edit one and the same channel.
        function test_channelFieldsEditTheCurrentChannel() {
            const view = makeSettings()
            retype(part(view, "baseUrlField").field, "http://h:2")
            keyClick(Qt.Key_Return)
            retype(part(view, "nameField").field, "Second")
            keyClick(Qt.Key_Return)
            const stored = backend.storedChannel()
            compare(stored.baseURL, "http://h:2")
            compare(stored.name, "Second")

            backend.editChannelModel("m-9")
            compare(view.model.providerModel, "m-9")
            compare(part(view, "modelField").field.text, "m-9")
            compare(backend.storedSettings().model, "m-9")
        }

        function test_keychainUnavailable_data() {
            return [
                { tag: "with reason", reason: "找不到系统 Keychain 服务",
                  text: "系统钥匙环不可用，Key 无法保存：找不到系统 Keychain 服务" },
                { tag: "without reason", reason: "", text: "系统钥匙环不可用，Key 无法保存" }
            ]
        }

        function test_keychainUnavailable(data) {
            const view = makeSettings()
            const problem = part(view, "keychainProblem")
            verify(!problem.visible)
            backend.setKeychainUnavailable(data.reason)
            retype(part(view, "keyField"), "sk-cannot-be-kept")
            mouseClick(part(view, "saveKeyButton"))
            tryVerify(() => problem.visible)
            compare(problem.text, data.text)
            verify(sameColor(problem.color, Theme.danger))
            // The key read before stays in use; the typed one is not lost.
            compare(part(view, "maskedKey").text, "当前：sk-t••••0000（默认 Key）")
            compare(part(view, "keyField").text, "sk-cannot-be-kept")
            // It sits right under the key line.
            tryVerify(() => problem.y > part(view, "maskedKey").y
                            && problem.y < part(view, "keyField").y)
        }

        function test_connectionTest_data() {
            return [
                { tag: "no key", withKey: false, reply: "none",
                  text: "先填 API Key", ok: false },
                { tag: "models", withKey: true, reply: "models", models: ["x", "y", "z", "w"],
                  text: "连通正常，可用模型 4 个：x、y、z", ok: true },
                { tag: "empty list", withKey: true, reply: "models", models: [],
                  text: "连通正常（没返回模型列表）", ok: true },
                { tag: "refused", withKey: true, reply: "failure", ok: false }
            ]
        }

        function test_connectionTest(data) {
            const view = makeSettings(data.withKey)
            view.model.providerBaseURL = backend.listingServerUrl()
            if (data.reply === "models")
                backend.enqueueModelList(data.models)
            else if (data.reply === "failure")
                backend.enqueueListingFailure(401)
            const button = part(view, "testButton")
            const result = part(view, "testResult")
            verify(!result.visible)
            compare(button.title, "测试连通性")
            mouseClick(button)
            compare(button.title, "测试中…")
            tryCompare(button, "title", "测试连通性", 5000)
            verify(result.visible)
            if (data.text !== undefined)
                compare(result.text, data.text)
            else
                verify(result.text.length > 0 && result.text.indexOf("正常") < 0, result.text)
            verify(sameColor(result.color, data.ok ? Theme.ok : Theme.danger))
        }

        function test_listedModelsDropDown() {
            const view = makeSettings()
            view.model.providerBaseURL = backend.listingServerUrl()
            const modelField = part(view, "modelField")
            const drop = findChild(modelField, "choicesButton")
            verify(!drop.visible)

            backend.enqueueModelList(["m-chat", "m-reasoner"])
            mouseClick(part(view, "testButton"))
            tryVerify(() => drop.visible, 5000)
            scrollTo(view, modelField)
            mouseClick(drop)
            const popup = modelField.choiceList
            tryVerify(() => popup.opened)
            let choice = null
            tryVerify(() => !!(choice = findChild(popup.contentItem, "choice1")))
            mouseClick(choice)
            verify(!popup.opened)
            compare(view.model.providerModel, "m-reasoner")
            compare(backend.storedSettings().model, "m-reasoner")

            // Typing stays possible.
            retype(modelField.field, "own-model")
            compare(view.model.providerModel, "own-model")
            // A failing test keeps the models listed before.
            backend.enqueueListingFailure(500)
            mouseClick(part(view, "testButton"))
            tryCompare(part(view, "testButton"), "title", "测试连通性", 5000)
            compare(view.model.listedModels, ["m-chat", "m-reasoner"])
        }

        function test_about() {
            const view = makeSettings()
            compare(part(view, "versionLine").text, "Korva 桌面版 · 0.1.0")
            compare(part(view, "privacyNote").text, "对话与历史只在本机，请求直连你配置的接口。")
        }
    }
}
