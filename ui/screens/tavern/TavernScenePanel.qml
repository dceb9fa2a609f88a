import QtQuick
import QtQuick.Layouts
import Korva

// The scene and opening line of the card on stage, edited for this scene
// and written back to the card on request.
Surface {
    id: panel

    required property TavernStage stage

    ColumnLayout {
        width: parent.width
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            TavernPanelCaption {
                Layout.fillWidth: true
                text: "场景与开场白"
            }
            LinkButton {
                objectName: "writeBackButton"
                visible: panel.stage.cards.hasSelection
                title: "写回卡片"
                fontSize: 13
                onClicked: panel.stage.writeBack()
            }
        }

        Text {
            objectName: "noCardSceneText"
            visible: !panel.stage.cards.hasSelection
            Layout.fillWidth: true
            text: "先选一张角色卡，场景与开场白会从卡上带过来。"
            color: Theme.dim
            font.pointSize: Theme.pt(13)
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            visible: panel.stage.cards.hasSelection
            Layout.fillWidth: true
            spacing: 6

            FieldCaption { text: "场景" }
            MultilineField {
                objectName: "sceneEditor"
                Layout.fillWidth: true
                Layout.preferredHeight: 68
                placeholder: "发生在哪里、此刻的局面"
                text: panel.stage.sceneText
                onTextChanged: panel.stage.sceneText = text
            }
            FieldCaption {
                Layout.topMargin: 4
                text: "开场白"
            }
            MultilineField {
                objectName: "greetingEditor"
                Layout.fillWidth: true
                Layout.preferredHeight: 78
                placeholder: "第一句他说什么"
                text: panel.stage.greetingText
                onTextChanged: panel.stage.greetingText = text
            }
        }
    }
}
