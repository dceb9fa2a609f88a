import QtQuick
import QtQuick.Templates as T
import Korva

// "已删除「…」" with "撤销", for the deletion on offer in Undo; it goes after
// Undo.lifetimeMs, or at once when taken or dismissed.
Rectangle {
    id: bar

    visible: Undo.offered
    implicitHeight: Math.max(undoText.implicitHeight, undoButton.implicitHeight) + 20
    radius: 10
    color: Theme.surface2
    border.color: Theme.line

    Connections {
        target: Undo
        function onSerialChanged() { lapse.restart() }
    }

    Timer {
        id: lapse
        interval: Undo.lifetimeMs
        onTriggered: Undo.dismiss()
    }
    // A bar made for the offer on hand times that one too.
    Component.onCompleted: if (Undo.offered) lapse.restart()

    Text {
        id: undoText
        objectName: "undoText"
        anchors.left: parent.left
        anchors.right: undoButton.left
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: "已删除「" + Undo.title + "」"
        color: Theme.ink
        font.pixelSize: 14
        elide: Text.ElideMiddle
    }

    T.AbstractButton {
        id: undoButton
        objectName: "undoButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: undoLabel.implicitWidth + 20
        implicitHeight: undoLabel.implicitHeight + 12
        // A click leaves the keyboard focus where it was (the list).
        focusPolicy: Qt.TabFocus
        opacity: down ? 0.6 : 1
        Accessible.name: undoLabel.text
        background: Rectangle {
            radius: height / 2
            color: undoButton.visualFocus ? Theme.surface : "transparent"
            border.color: undoButton.visualFocus ? Theme.accent : "transparent"
        }
        contentItem: Text {
            id: undoLabel
            text: "撤销"
            color: Theme.accent
            font.pixelSize: 14
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: Undo.take()
    }
}
