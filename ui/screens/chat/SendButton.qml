import QtQuick
import QtQuick.Templates as T

// The round send button: accent while there is text, muted otherwise.
T.AbstractButton {
    id: control

    property bool hasText: false

    readonly property color fill: hasText ? Theme.accent : Theme.surface2
    readonly property color arrow: hasText ? Theme.accentInk : Theme.faint

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.TabFocus
    Accessible.name: "发送"

    background: Rectangle {
        objectName: "sendCircle"
        radius: width / 2
        color: control.fill
        opacity: control.down ? 0.8 : 1
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: "arrow.up"
            size: 15
            weight: Font.Bold
            color: control.arrow
        }
    }
}
