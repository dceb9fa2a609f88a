import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The memory notes that are appended, numbered, to every chat system prompt:
// filter, switch on and off, edit, add, and preview the block. The screen
// opens its own store when it is created.
Rectangle {
    id: root

    required property AppModel model
    property string title: "记忆"
    property bool promptVisible: false
    readonly property alias notes: noteStore

    color: Theme.bg

    MemoryNotes {
        id: noteStore
        model: root.model
    }

    function editNote(note) {
        editor.edit(note, !noteStore.contains(note.id))
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 28
            color: Theme.surface

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 8

                Text {
                    text: "记忆"
                    color: Theme.ink
                    font.pointSize: Theme.pt(20)
                    font.weight: Font.Bold
                }
                Item { Layout.fillWidth: true }
                LinkButton {
                    objectName: "addButton"
                    symbol: "plus"
                    title: "添加"
                    fontWeight: Font.Medium
                    onClicked: root.editNote(noteStore.newNote())
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 14

            Repeater {
                model: noteStore.filters
                delegate: LinkButton {
                    required property var modelData
                    readonly property bool current: noteStore.filter === modelData.filter
                    objectName: "filter_" + modelData.filter
                    title: modelData.label
                    fontSize: 13.5
                    fontWeight: current ? Font.DemiBold : Font.Normal
                    tint: current ? Theme.ink : Theme.faint
                    onClicked: noteStore.filter = modelData.filter
                }
            }
            Item { Layout.fillWidth: true }
            FieldCaption {
                objectName: "countText"
                text: noteStore.activeCount + " / " + noteStore.count + " 条启用"
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.line
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Item {
                width: scroll.availableWidth
                implicitHeight: column.implicitHeight + 32

                ColumnLayout {
                    id: column
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 10

                    Text {
                        objectName: "emptyText"
                        visible: noteStore.visibleCount === 0
                        Layout.fillWidth: true
                        padding: 8
                        text: noteStore.count === 0
                              ? "还没有记忆。点右上角「添加」写一条，例如「主角性格：沉默，不爱解释」。"
                              : "没有启用中的条目。"
                        color: Theme.dim
                        font.pointSize: Theme.pt(12.5)
                        wrapMode: Text.Wrap
                    }

                    Repeater {
                        objectName: "noteRows"
                        model: noteStore.visibleItems
                        delegate: Rectangle {
                            id: noteRow
                            required property int index
                            required property var model
                            required property string title
                            required property string content
                            readonly property bool noteEnabled: model.enabled
                            required property string kindLabel

                            objectName: "noteRow" + index
                            Layout.fillWidth: true
                            implicitHeight: rowLayout.implicitHeight + 24
                            color: Theme.surface
                            radius: 12

                            RowLayout {
                                id: rowLayout
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 10

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 4

                                    RowLayout {
                                        Layout.fillWidth: true
                                        spacing: 8
                                        Text {
                                            objectName: "noteTitle"
                                            Layout.maximumWidth: parent.width - kindTag.width - 8
                                            text: noteRow.title === "" ? "未命名" : noteRow.title
                                            color: noteRow.noteEnabled ? Theme.ink : Theme.dim
                                            font.pointSize: Theme.pt(14.5)
                                            font.weight: Font.Medium
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                        Rectangle {
                                            id: kindTag
                                            implicitWidth: kindText.implicitWidth + 12
                                            implicitHeight: kindText.implicitHeight + 4
                                            color: Theme.surface
                                            radius: 6
                                            Text {
                                                id: kindText
                                                objectName: "noteKind"
                                                anchors.centerIn: parent
                                                text: noteRow.kindLabel
                                                color: Theme.accent
                                                font.pointSize: Theme.pt(10)
                                            }
                                        }
                                        Item { Layout.fillWidth: true }
                                    }
                                    Text {
                                        objectName: "noteContent"
                                        visible: noteRow.content !== ""
                                        Layout.fillWidth: true
                                        text: noteRow.content
                                        color: noteRow.noteEnabled ? Theme.dim : Theme.faint
                                        font.pointSize: Theme.pt(12.5)
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 3
                                        elide: Text.ElideRight
                                    }
                                    TapHandler {
                                        onTapped: root.editNote(noteStore.note(noteRow.model.id))
                                    }
                                }
                                AccentSwitch {
                                    objectName: "noteSwitch"
                                    checked: noteRow.noteEnabled
                                    onToggled: noteStore.setEnabled(noteRow.model.id, checked)
                                    Accessible.name: "启用"
                                }
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 8

                        RowLayout {
                            Layout.fillWidth: true
                            FieldCaption {
                                Layout.fillWidth: true
                                text: "拼进提示词的记忆"
                                size: 12
                                font.weight: Font.DemiBold
                            }
                            LinkButton {
                                objectName: "previewToggle"
                                title: root.promptVisible ? "收起" : "预览"
                                fontSize: 12.5
                                onClicked: root.promptVisible = !root.promptVisible
                            }
                        }
                        SelectableBlock {
                            objectName: "promptPreview"
                            visible: root.promptVisible
                            Layout.fillWidth: true
                            text: noteStore.promptBlock === ""
                                  ? "没有启用的条目，系统提示词不会被追加内容。"
                                  : noteStore.promptBlock
                        }
                    }
                }
            }
        }
    }

    MemoryEditorView {
        id: editor
        objectName: "memoryEditor"
        kinds: noteStore.kinds
        onSaveRequested: note => noteStore.save(note)
        onDeleteRequested: note => {
            noteStore.remove(note.id)
            Undo.offer(note.title, () => noteStore.undoRemove(), noteStore)
        }
    }
}
