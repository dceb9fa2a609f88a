import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The speaker button and the read-aloud bar, over a silent voice that keeps
// speaking until stopped.
Item {
    id: root
    width: 480
    height: 400

    Component {
        id: buttonComponent
        ReadAloudButton {
            tint: Theme.faint
        }
    }

    Component {
        id: barComponent
        ReadAloudBar {
            width: 440
            title: "朗读"
            text: "一段要读的话"
        }
    }

    ScreenTestCase {
        name: "ReadAloudControls"
        when: windowShown

        function test_enabledByCleanedText_data() {
            return [
                { tag: "text", text: "你好", enabled: true },
                { tag: "citations only", text: " [citation:1] [citation:23]  ", enabled: false },
                { tag: "empty", text: "", enabled: false }
            ]
        }

        function test_enabledByCleanedText(data) {
            const button = createTemporaryObject(buttonComponent, root, { text: data.text })
            compare(button.enabled, data.enabled)
        }

        function test_buttonStates() {
            const button = createTemporaryObject(buttonComponent, root, {
                text: "你好",
                controller: backend.newQuietReadAloudController()
            })
            const symbol = findChild(button, "readAloudSymbol")
            compare(symbol.name, "speaker.wave.2")
            verify(sameColor(symbol.color, Theme.faint))
            mouseClick(button)
            tryCompare(symbol, "name", "pause.circle")
            verify(sameColor(symbol.color, Theme.accent))
            // The pause symbol shows while reading, but a tap stops.
            mouseClick(button)
            tryCompare(symbol, "name", "speaker.wave.2")
            verify(sameColor(symbol.color, Theme.faint))
            verify(!button.controller.isSpeaking)
        }

        // Without any audio output the button says so instead of doing nothing.
        function test_noAudioOutputIsSaid() {
            const button = createTemporaryObject(buttonComponent, root, {
                text: "你好",
                controller: backend.newQuietReadAloudController(true)
            })
            const problem = findChild(button, "readAloudProblem")
            verify(!problem.visible)
            mouseClick(button)
            verify(!button.controller.isSpeaking)
            verify(problem.visible)
            compare(problem.text, "没有可用的音频输出设备")
            compare(findChild(button, "readAloudSymbol").name, "speaker.wave.2")
        }

        function test_barPauseAndContinue() {
            const bar = createTemporaryObject(barComponent, root, {
                controller: backend.newQuietReadAloudController()
            })
            const status = findChild(bar, "statusText")
            const first = findChild(bar, "startStopButton")
            compare(status.text, "未开始")
            compare(first.title, "开始")
            mouseClick(first)
            tryCompare(status, "text", "朗读中")
            verify(sameColor(status.color, Theme.ok))
            compare(first.title, "停止")
            mouseClick(findChild(bar, "pauseButton"))
            tryCompare(status, "text", "已暂停")
            compare(first.title, "停止")
            mouseClick(findChild(bar, "resumeButton"))
            tryCompare(status, "text", "朗读中")
            mouseClick(first)
            tryCompare(status, "text", "未开始")
            compare(first.title, "开始")
            verify(sameColor(status.color, Theme.faint))
        }

        function test_rateSlider() {
            const bar = createTemporaryObject(barComponent, root, {
                controller: backend.newQuietReadAloudController()
            })
            const rate = findChild(bar, "rateText")
            compare(rate.text, "×1.00")
            const slider = findChild(bar, "rateSlider")
            mouseClick(slider, slider.width - slider.rightPadding - 1, slider.height / 2)
            compare(slider.value, 0.8)
            compare(bar.controller.rate.toFixed(2), "0.80")
            compare(rate.text, "×1.60")
        }
    }
}
