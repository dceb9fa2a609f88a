import QtQuick
import QtQuick.Templates as T

// The conversation's title and mode line, with stop while an answer streams
// and regenerate once there is something to regenerate.
Rectangle {
    id: header

    property string title
    property string modeLabel
    property int messageCount: 0
    property bool isStreaming: false

    signal stopRequested()
    signal regenerateRequested()

    // "stop", "regenerate" or "".
    readonly property string action: isStreaming ? "stop" : messageCount > 0 ? "regenerate" : ""

    implicitHeight: Math.max(lines.implicitHeight, button.implicitHeight) + 24
    color: Theme.surface

    Column {
        id: lines
        anchors.left: parent.left
        anchors.right: button.active ? button.left : parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: button.active ? 8 : 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "titleText"
            width: parent.width
            text: header.title
            color: Theme.ink
            font.pixelSize: 16
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "modeLine"
            width: parent.width
            text: header.modeLabel + " · " + header.messageCount + " 条"
            color: Theme.faint
            font.pointSize: Theme.pt(11.5)
            elide: Text.ElideRight
        }
    }

    // Made while there is an action to offer: a hidden label would still
    // load its font at the start.
    Loader {
        id: button
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        active: header.action !== ""
        sourceComponent: T.AbstractButton {
            objectName: "headerButton"
            implicitWidth: label.implicitWidth + 8
            implicitHeight: label.implicitHeight + 8
            focusPolicy: Qt.TabFocus
            opacity: down ? 0.6 : 1
            Accessible.name: label.text
            background: Item {}
            contentItem: Text {
                id: label
                text: header.action === "stop" ? "停止" : "重新生成"
                color: header.action === "stop" ? Theme.danger : Theme.accent
                font.pixelSize: 13
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: header.action === "stop" ? header.stopRequested() : header.regenerateRequested()
        }
    }
}
