import QtQuick
import QtQuick.Layouts
import Korva

// The last role-play import or export: its result line or its failure, and,
// while a card waits, whether its lorebook comes along.
ColumnLayout {
    id: note

    required property RolePlayExchange exchange

    visible: exchange.resultText !== "" || exchange.errorText !== "" || exchange.lorebookQuestion !== ""
    spacing: 6

    Text {
        objectName: "exchangeResult"
        visible: text !== ""
        Layout.fillWidth: true
        text: note.exchange.resultText
        color: Theme.dim
        font.pointSize: Theme.pt(12)
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "exchangeError"
        visible: text !== ""
        Layout.fillWidth: true
        text: note.exchange.errorText
        color: Theme.danger
        font.pointSize: Theme.pt(12)
        wrapMode: Text.Wrap
    }
    RowLayout {
        visible: note.exchange.lorebookQuestion !== ""
        Layout.fillWidth: true
        spacing: 10
        Text {
            objectName: "lorebookQuestion"
            Layout.fillWidth: true
            text: note.exchange.lorebookQuestion
            color: Theme.ink
            font.pointSize: Theme.pt(13)
            wrapMode: Text.Wrap
        }
        LinkButton {
            objectName: "withLorebookButton"
            title: "导入"
            fontSize: 13
            onClicked: note.exchange.answerLorebook(true)
        }
        LinkButton {
            objectName: "cardOnlyButton"
            title: "只要角色卡"
            fontSize: 13
            tint: Theme.dim
            onClicked: note.exchange.answerLorebook(false)
        }
    }
}
