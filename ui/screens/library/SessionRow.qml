import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// One conversation of the session list: its title (bold when current) over
// the line a search found in it (if any), the mode, the message count and the
// last change. Dragging it to the left uncovers "删除".
SwipeDelegate {
    id: row

    required property int index
    required property string title
    required property string modeLabel
    required property int messageCount
    required property var updatedAt
    required property bool isCurrent
    // Its position in the app model's list.
    required property int sourceRow
    // The line of a message that holds the search text; "" otherwise.
    required property string matchLine
    // The list has keyboard focus: the current row shows it with a ring.
    property bool focused: false

    signal opened()
    signal deleteRequested()

    readonly property string detail: modeLabel + " · " + messageCount + " 条 · "
                                     + Qt.formatDateTime(updatedAt, "MM-dd HH:mm")

    objectName: "sessionRow" + index
    padding: 0
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    focusPolicy: Qt.NoFocus
    Accessible.name: title

    background: Rectangle {
        color: row.down && !row.swipe.complete ? Theme.surface : Theme.bg
        Rectangle {
            objectName: "accentBar"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 3
            color: Theme.accent
            visible: row.isCurrent
        }
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: 1
            color: "transparent"
            radius: 4
            border.width: 2
            border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
            visible: row.isCurrent && row.focused
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.line
        }
    }

    contentItem: ColumnLayout {
        spacing: 4

        // A click on a row swiped open closes it instead of opening it.
        TapHandler {
            enabled: row.swipe.complete
            onTapped: row.swipe.close()
        }

        Text {
            objectName: "rowTitle"
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: row.title
            color: Theme.ink
            font.pixelSize: 15
            font.weight: row.isCurrent ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "rowMatch"
            Layout.fillWidth: true
            visible: row.matchLine !== ""
            text: row.matchLine
            textFormat: Text.PlainText
            color: Theme.dim
            font.pixelSize: 13
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "rowDetail"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: row.detail
            color: Theme.faint
            font.pointSize: Theme.pt(11.5)
            elide: Text.ElideRight
        }
    }

    swipe.right: Rectangle {
        objectName: "deleteAction"
        width: 84
        height: row.height
        // The action outlives its place for a moment as a deleted row goes.
        anchors.right: parent ? parent.right : undefined
        color: Theme.danger

        Text {
            anchors.centerIn: parent
            text: "删除"
            color: Theme.ink
            font.pixelSize: 14
            font.weight: Font.Medium
        }

        SwipeDelegate.onClicked: row.deleteRequested()
    }

    onClicked: row.opened()
}
