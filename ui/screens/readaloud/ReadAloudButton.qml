import QtQuick
import QtQuick.Controls.Basic
import Korva

// The small speaker under a reply. It owns its controller, so every reply
// plays on its own; a tap while reading stops it.
AbstractButton {
    id: control

    // `text` (inherited) is the text to read.
    property color tint: Theme.faint
    // Each control owns its controller; tests may hand in their own.
    property ReadAloudController controller: ReadAloudController {}
    readonly property string symbol: control.controller.isSpeaking ? "pause.circle" : "speaker.wave.2"

    implicitWidth: 28
    implicitHeight: 28
    enabled: control.controller.hasWords(text)
    opacity: enabled ? 1 : 0.35
    focusPolicy: Qt.TabFocus
    Accessible.name: control.controller.isSpeaking ? "停止朗读" : "朗读"

    background: Item {}
    contentItem: Item {
        SymbolIcon {
            objectName: "readAloudSymbol"
            anchors.centerIn: parent
            name: control.symbol
            size: 14
            color: control.controller.isSpeaking ? Theme.accent : control.tint
        }
    }

    onClicked: control.controller.toggle(text)

    // Why nothing can be heard, beside the speaker.
    Text {
        objectName: "readAloudProblem"
        x: control.width + 4
        anchors.verticalCenter: parent.verticalCenter
        visible: control.controller.problem !== ""
        text: control.controller.problem
        color: Theme.danger
        font.pixelSize: 12
    }
}
