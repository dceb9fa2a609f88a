import QtQuick
import QtQuick.Layouts
import Korva

// The assembled prompt, shown when there is no chat to hand it to.
Surface {
    id: panel

    required property TavernStage stage

    ColumnLayout {
        width: parent.width
        spacing: 10

        TavernPanelCaption { text: "拼好的提示词" }
        SelectableBlock {
            objectName: "previewText"
            Layout.fillWidth: true
            text: panel.stage.preview === "" ? "没有可拼的内容：先选角色卡，或勾一条世界书。"
                                             : panel.stage.preview
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            GhostButton {
                objectName: "copyPreviewButton"
                title: "复制"
                onClicked: {
                    if (panel.stage.preview !== "")
                        Clipboard.copy(panel.stage.preview)
                    panel.stage.notice = "已复制提示词"
                }
            }
            GhostButton {
                objectName: "collapsePreviewButton"
                title: "收起"
                onClicked: panel.stage.previewVisible = false
            }
        }
    }
}
