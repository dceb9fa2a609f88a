import QtQuick
import QtQuick.Layouts
import Korva

// The running transcript of the scene, which the worldbook scans.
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
                text: "最近对话"
            }
            FieldCaption {
                objectName: "lineCount"
                text: panel.stage.transcriptLineCount + " 行"
            }
        }
        MultilineField {
            objectName: "transcriptEditor"
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            placeholder: "把上一段贴进来，或写「他说……我……」；世界书按末尾 " + panel.stage.scanDepth + " 行匹配"
            text: panel.stage.draft
            onTextChanged: panel.stage.draft = text
        }
    }
}
