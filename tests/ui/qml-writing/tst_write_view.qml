import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The write screen over a real app model whose channel is the fake service.
Item {
    id: root
    width: 480
    height: 860

    Component {
        id: writeComponent
        WriteView {
            anchors.fill: parent
        }
    }

    ScreenTestCase {
        id: test
        name: "WriteView"
        when: windowShown

        readonly property string paragraph: "  他推开门，屋里很暗。\n  桌上一盏灯。  "

        function makeWrite(withKey) {
            const model = backend.newModel([], "deep", withKey === undefined ? true : withKey)
            const view = createTemporaryObject(writeComponent, root, { model: model })
            verify(view)
            waitForRendering(view)
            return view
        }

        function typeDraft(view, text) {
            const editor = part(view, "draftEditor")
            editor.insert(editor.length, text)
        }

        function actionButtons(view) {
            return ["tighten", "expand", "describe", "dialogue", "outline"].map(a => part(view, "action_" + a))
        }

        function test_buttonRule_data() {
            return [
                { tag: "empty", draft: "", enabled: false },
                { tag: "spaces and tabs", draft: "  \t ", enabled: false },
                { tag: "line breaks", draft: "\n\n", enabled: true },
                { tag: "text", draft: " 一句话 ", enabled: true }
            ]
        }

        function test_buttonRule(data) {
            const view = makeWrite()
            typeDraft(view, data.draft)
            compare(part(view, "draftPlaceholder").visible, data.draft === "")
            for (const button of actionButtons(view))
                compare(button.enabled, data.enabled, button.objectName)
        }

        function test_labelsInOrder() {
            const view = makeWrite()
            compare(actionButtons(view).map(b => b.contentItem.text).join(","),
                    view.runner.actions.map(a => a.label).join(","))
            compare(view.runner.actions.length, 5)
        }

        function test_noKeyAsksForOne() {
            const view = makeWrite(false)
            typeDraft(view, "一段话")
            const before = backend.requestCount()
            mouseClick(part(view, "action_tighten"))
            compare(view.model.errorText, "先在设置里填 API Key")
            verify(!view.runner.running)
            verify(!part(view, "runningRow").visible)
            wait(50)
            compare(backend.requestCount(), before)
        }

        function test_runSendsInstructionAndParagraph() {
            const view = makeWrite()
            typeDraft(view, paragraph)
            backend.enqueueWholeAnswer("\n\n  他推门进屋，屋里暗着，桌上只一盏灯。\n\n")
            const before = backend.requestCount()
            mouseClick(part(view, "action_expand"))
            verify(view.runner.running)
            verify(part(view, "runningRow").visible)
            for (const button of actionButtons(view))
                verify(!button.enabled)
            tryCompare(view.runner, "running", false)
            compare(backend.requestCount(), before + 1)

            const body = backend.lastRequestBody()
            compare(body.stream, false)
            // The normal mode's temperature, whatever the conversation's mode.
            compare(body.temperature, 0.8)
            const messages = body.messages
            compare(messages.length, 2)
            compare(messages[0].role, "system")
            compare(messages[1].role, "user")
            const instruction = view.runner.actions[1].instruction
            verify(instruction.length > 0)
            compare(messages[1].content, instruction + "\n\n" + paragraph)

            compare(view.runner.result, "他推门进屋，屋里暗着，桌上只一盏灯。")
            verify(part(view, "resultCard").visible)
            compare(part(view, "resultText").text, "他推门进屋，屋里暗着，桌上只一盏灯。")
            compare(view.model.errorText, "")
        }

        function test_failureGoesToErrorText() {
            const view = makeWrite()
            typeDraft(view, "一段话")
            backend.enqueueFailure(500, "boom")
            mouseClick(part(view, "action_outline"))
            tryCompare(view.runner, "running", false)
            verify(view.model.errorText.length > 0)
            verify(view.model.errorText.indexOf("500") >= 0, view.model.errorText)
            compare(view.runner.result, "")
            verify(!part(view, "resultCard").visible)
        }

        // Leaving the screen does not end the request; its failure still shows.
        function test_requestOutlivesTheScreen() {
            const view = makeWrite()
            const model = view.model
            typeDraft(view, "一段话")
            backend.enqueueFailure(503, "busy")
            mouseClick(part(view, "action_describe"))
            view.destroy()
            wait(0)
            tryVerify(() => model.errorText.indexOf("503") >= 0)
        }

        function test_resultCardActions() {
            const view = makeWrite()
            typeDraft(view, paragraph)
            backend.enqueueWholeAnswer("改好的段落。")
            mouseClick(part(view, "action_tighten"))
            tryCompare(view.runner, "result", "改好的段落。")
            waitForRendering(view)

            mouseClick(part(view, "copyButton"))
            compare(Clipboard.text(), "改好的段落。")

            const sessionsBefore = view.model.sessionCount
            view.model.currentIndex = 1
            mouseClick(part(view, "saveSessionButton"))
            compare(view.model.sessionCount, sessionsBefore + 1)
            compare(view.model.currentIndex, 0)
            compare(view.model.currentMode, "normal")
            compare(view.model.currentMessageCount, 2)
            compare(view.model.currentTitle, "他推开门，屋里很暗。\n  桌上一盏灯")
            const saved = backend.currentMessages(view.model)
            compare(saved.length, 2)
            compare(saved[0].role, "user")
            compare(saved[0].text, paragraph)
            compare(saved[1].role, "assistant")
            compare(saved[1].text, "改好的段落。")
            // The screen keeps its paragraph and result.
            compare(view.draft, paragraph)
            verify(part(view, "resultCard").visible)

            mouseClick(part(view, "replaceButton"))
            compare(view.draft, "改好的段落。")
            compare(part(view, "draftEditor").text, "改好的段落。")
            compare(view.runner.result, "")
            verify(!part(view, "resultCard").visible)
        }
    }
}
