import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// Imports conversations from a picked JSON file: what the file holds is
// shown first, and only a confirmation puts the new ones in front of the
// list. intro → preview or error → result, and back to the intro. The file
// is parsed off the window's thread; the header spins meanwhile.
Rectangle {
    id: root

    required property AppModel model
    property string title: "导入"
    readonly property alias importStore: importStore
    readonly property alias picker: picker

    readonly property var summary: importStore.summary

    color: Theme.bg

    ImportStore {
        id: importStore
    }

    DocumentPicker {
        id: picker
        objectName: "documentPicker"
        onFilesChosen: urls => root.takeFiles(urls)
        Component.onCompleted: {
            dialog.title = "选择 JSON 文件"
            dialog.several = false
            dialog.nameFilters = ["JSON (*.json *.jsonl)", "所有文件 (*)"]
        }
    }

    // Only the first file counts; no file changes nothing.
    function takeFiles(urls) {
        if (urls && urls.length > 0)
            importStore.loadFor(urls[0], root.model)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolScreenHeader {
            Layout.fillWidth: true
            title: "导入"
            note: "本机解析"
            busy: importStore.busy
        }

        ToolCardColumn {
            objectName: "importCards"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ToolCard {
                objectName: "introCard"
                visible: !importStore.hasSummary
                spacing: 10

                Text {
                    text: "从 JSON 导入会话"
                    color: Theme.ink
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.MarkdownText
                    text: "认 Android 端导出的会话结构：`sessions` + `messages` 平铺数组，或者 `messages` 嵌在会话对象里。字段名 snake_case / camelCase 都行，时间戳毫秒、秒、ISO 字符串都认。"
                    color: Theme.dim
                    font.pointSize: Theme.pt(12.5)
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: "按会话 id 去重：同一份文件导入第二次会被整批跳过。"
                    color: Theme.faint
                    font.pointSize: Theme.pt(11.5)
                    wrapMode: Text.Wrap
                }
                PrimaryButton {
                    objectName: "chooseButton"
                    title: "选择 JSON 文件"
                    onClicked: picker.open()
                }
            }

            ToolCard {
                objectName: "previewCard"
                visible: importStore.hasSummary
                spacing: 10

                // A positioner, not a layout: the name arrives just after the
                // card shows, and a layout kept its first, empty width.
                Row {
                    id: pickedLine
                    Layout.fillWidth: true
                    spacing: 6

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "doc.text.magnifyingglass"
                        size: 13
                        color: Theme.accent
                    }
                    Text {
                        objectName: "pickedName"
                        anchors.verticalCenter: parent.verticalCenter
                        // A long name gives way in its middle, leaving room for the format.
                        width: Math.min(implicitWidth, Math.max(80, pickedLine.width * 0.6))
                        text: importStore.pickedName
                        color: Theme.ink
                        font.pointSize: Theme.pt(12.5)
                        font.weight: Font.Medium
                        elide: Text.ElideMiddle
                    }
                    Text {
                        objectName: "formatLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, Math.max(0, pickedLine.width - x))
                        text: root.summary.format || ""
                        color: Theme.faint
                        font.pointSize: Theme.pt(11.5)
                        elide: Text.ElideRight
                    }
                }

                ToolStatRow {
                    Layout.fillWidth: true
                    separatorHeight: 24
                    separatorMargin: 6
                    valueSize: 15
                    titleValueSpacing: 2
                    entries: [
                        { name: "parsedSessions", title: "解析会话", value: root.summary.parsedSessions || 0 },
                        { name: "importable", title: "可导入", value: root.summary.importedCount || 0 },
                        { name: "skippedDuplicates", title: "跳过重复", value: root.summary.skippedDuplicates || 0 }
                    ]
                }
                ToolStatRow {
                    Layout.fillWidth: true
                    separatorHeight: 24
                    separatorMargin: 6
                    valueSize: 15
                    titleValueSpacing: 2
                    entries: [
                        { name: "messageCount", title: "消息", value: root.summary.messageCount || 0 },
                        { name: "skippedInvalid", title: "不合格会话", value: root.summary.skippedInvalid || 0 },
                        { name: "skippedMessages", title: "丢弃消息", value: root.summary.skippedMessages || 0 }
                    ]
                }

                ColumnLayout {
                    objectName: "importedTitles"
                    Layout.fillWidth: true
                    visible: (root.summary.importedCount || 0) > 0
                    spacing: 4

                    // A fixed number of lines, filled in place, so a new preview
                    // never rebuilds them in the middle of a layout pass.
                    Repeater {
                        model: 5
                        Text {
                            required property int index
                            readonly property var entry: (root.summary.firstImported || [])[index]
                            Layout.fillWidth: true
                            visible: entry !== undefined
                            text: entry ? "· " + entry.title + "（" + entry.messageCount + " 条）" : ""
                            color: Theme.dim
                            font.pointSize: Theme.pt(11.5)
                            elide: Text.ElideRight
                        }
                    }
                    Text {
                        objectName: "moreImported"
                        visible: (root.summary.importedCount || 0) > 5
                        text: "… 还有 " + ((root.summary.importedCount || 0) - 5) + " 个"
                        color: Theme.faint
                        font.pointSize: Theme.pt(11.5)
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    PrimaryButton {
                        objectName: "confirmButton"
                        title: "确认导入（" + (root.summary.importedCount || 0) + " 条）"
                        onClicked: importStore.commitTo(root.model)
                    }
                    GhostButton {
                        objectName: "cancelButton"
                        title: "取消"
                        onClicked: importStore.reset()
                    }
                }
            }

            ToolCard {
                objectName: "errorCard"
                visible: importStore.errorText !== ""
                spacing: 8

                RowLayout {
                    spacing: 6
                    SymbolIcon {
                        name: "exclamationmark.triangle.fill"
                        size: 12
                        color: Theme.danger
                    }
                    Text {
                        text: "导入失败"
                        color: Theme.danger
                        font.pointSize: Theme.pt(12.5)
                        font.weight: Font.DemiBold
                    }
                }
                TextEdit {
                    objectName: "errorText"
                    Layout.fillWidth: true
                    text: importStore.errorText
                    readOnly: true
                    selectByMouse: true
                    color: Theme.ink
                    selectionColor: Theme.accent
                    font.pointSize: Theme.pt(12.5)
                    wrapMode: TextEdit.Wrap
                }
                GhostButton {
                    objectName: "chooseAgainButton"
                    title: "重新选择"
                    onClicked: importStore.reset()
                }
            }

            ToolCard {
                objectName: "resultCard"
                visible: importStore.resultText !== ""
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    SymbolIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "checkmark.circle.fill"
                        size: 13
                        color: Theme.ok
                    }
                    Text {
                        objectName: "resultText"
                        Layout.fillWidth: true
                        text: importStore.resultText
                        color: Theme.ink
                        font.pointSize: Theme.pt(12.5)
                        wrapMode: Text.Wrap
                    }
                }
                PrimaryButton {
                    objectName: "importAnotherButton"
                    title: "再导入一份"
                    onClicked: importStore.reset()
                }
            }

            Text {
                objectName: "hint"
                Layout.fillWidth: true
                text: "附件、记忆、角色卡不在这次导入范围内；只搬会话与消息。解析全程在本机，文件不会上传。"
                color: Theme.faint
                font.pointSize: Theme.pt(11.5)
                wrapMode: Text.Wrap
            }
        }
    }
}
