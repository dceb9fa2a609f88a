import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// A fuller read-aloud panel: status, start/stop, pause, continue and speed.
Rectangle {
    id: bar

    property string text
    property string title
    // Each control owns its controller; tests may hand in their own.
    property ReadAloudController controller: ReadAloudController {}

    readonly property string statusText: bar.controller.isPaused ? "已暂停"
                                       : bar.controller.isSpeaking ? "朗读中" : "未开始"

    implicitWidth: column.implicitWidth + 28
    implicitHeight: column.implicitHeight + 28
    color: Theme.surface
    radius: Theme.radius

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            SymbolIcon {
                name: "speaker.wave.2.fill"
                size: 13
                color: Theme.accent
            }
            Text {
                text: bar.title
                color: Theme.faint
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "statusText"
                text: bar.statusText
                color: bar.controller.isSpeaking ? Theme.ok : Theme.faint
                font.pointSize: Theme.pt(11.5)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            GhostButton {
                objectName: "startStopButton"
                title: bar.controller.isSpeaking ? "停止" : "开始"
                onClicked: bar.controller.isSpeaking ? bar.controller.stop() : bar.controller.speak(bar.text)
            }
            GhostButton {
                objectName: "pauseButton"
                title: "暂停"
                onClicked: bar.controller.pause()
            }
            GhostButton {
                objectName: "resumeButton"
                title: "继续"
                onClicked: bar.controller.resume()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                text: "语速"
                color: Theme.faint
                font.pointSize: Theme.pt(11.5)
            }
            Slider {
                id: slider
                objectName: "rateSlider"
                Layout.fillWidth: true
                from: 0.2
                to: 0.8
                stepSize: 0.05
                snapMode: Slider.SnapAlways
                value: bar.controller.rate
                onMoved: bar.controller.rate = value

                background: Rectangle {
                    x: slider.leftPadding
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: slider.availableWidth
                    height: 4
                    radius: 2
                    color: Theme.surface2

                    Rectangle {
                        width: slider.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: Theme.accent
                    }
                }
                handle: Rectangle {
                    x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: 18
                    height: 18
                    radius: 9
                    color: Theme.ink
                }
            }
            Text {
                objectName: "rateText"
                Layout.preferredWidth: 46
                text: "×" + (bar.controller.rate / bar.controller.defaultRate).toFixed(2)
                color: Theme.dim
                font.family: Theme.monoFontFamily
                font.pointSize: Theme.pt(11.5)
            }
        }
    }
}
