import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The sheet that edits one memory note. It works on a copy: nothing reaches
// the store until "保存" or "删除这条"; a blank note is not saved.
Sheet {
    id: sheet

    // The note being edited: a copy of the one handed to edit().
    property memoryItem note
    property bool isNew: true
    // The kinds to choose from: maps of "kind" and "label".
    property var kinds: []

    signal saveRequested(var note)
    signal deleteRequested(var note)

    padding: 0
    topGap: 24
    formState: titleField.text + "\u0001" + contentField.text + "\u0001" + kindMenu.currentIndex + "\u0001"
               + enabledSwitch.checked

    function edit(note, isNew) {
        sheet.note = note
        sheet.isNew = isNew
        titleField.text = sheet.note.title
        contentField.text = sheet.note.content
        kindMenu.currentIndex = Math.max(0, kinds.findIndex(k => k.kind === sheet.note.kind))
        enabledSwitch.checked = sheet.note.enabled
        open()
    }

    // The note with the form's fields.
    function draft() {
        sheet.note.title = titleField.text
        sheet.note.content = contentField.text
        if (kinds.length > 0)
            sheet.note.kind = kinds[kindMenu.currentIndex].kind
        sheet.note.enabled = enabledSwitch.checked
        return sheet.note
    }

    // Trims the texts (also in the fields); a blank note keeps the sheet open.
    function save() {
        titleField.text = titleField.text.trim()
        contentField.text = contentField.text.trim()
        const edited = draft()
        if (edited.isBlank)
            return
        saveRequested(edited)
        close()
    }

    onOpened: titleField.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 0

        EditorSheetHeader {
            Layout.fillWidth: true
            title: sheet.isNew ? "新建记忆" : "编辑记忆"
            onCancelClicked: sheet.close()
            onSaveClicked: sheet.save()
        }

        ScrollView {
            id: form
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Item {
                width: form.availableWidth
                implicitHeight: formColumn.implicitHeight + 32

                ColumnLayout {
                    id: formColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    FieldCaption { text: "标题 / 键" }
                    LineField {
                        id: titleField
                        objectName: "titleField"
                        Layout.fillWidth: true
                        placeholderText: "例如：主角性格"
                    }

                    FieldCaption { text: "内容" }
                    MultilineField {
                        id: contentField
                        objectName: "contentField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(120, textArea.implicitHeight)
                        padding: 6
                        placeholder: "一句话或一小段，例如：沉默寡言，遇事先看窗外"
                    }

                    FieldCaption { text: "类型" }
                    ComboBox {
                        id: kindMenu
                        objectName: "kindMenu"
                        model: sheet.kinds
                        textRole: "label"
                        focusPolicy: Qt.TabFocus
                        font.pointSize: Theme.pt(14)
                        contentItem: Text {
                            leftPadding: 12
                            rightPadding: 28
                            text: kindMenu.displayText
                            color: Theme.accent
                            font: kindMenu.font
                            verticalAlignment: Text.AlignVCenter
                        }
                        indicator: Text {
                            x: kindMenu.width - width - 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: "⌄"
                            color: Theme.accent
                            font.pointSize: Theme.pt(13)
                        }
                        background: Rectangle {
                            implicitWidth: 120
                            implicitHeight: 36
                            color: Theme.surface2
                            radius: 10
                            border.width: kindMenu.visualFocus ? 1 : 0
                            border.color: Theme.ink
                        }
                        delegate: ItemDelegate {
                            required property int index
                            required property var modelData
                            width: kindMenu.width
                            highlighted: kindMenu.highlightedIndex === index
                            contentItem: Text {
                                text: modelData.label
                                color: index === kindMenu.currentIndex ? Theme.accent : Theme.ink
                                font: kindMenu.font
                            }
                            background: Rectangle {
                                color: highlighted ? Theme.surface : Theme.surface2
                            }
                        }
                        popup.background: Rectangle {
                            color: Theme.surface2
                            radius: 10
                            border.color: Theme.line
                        }
                    }

                    AccentSwitch {
                        id: enabledSwitch
                        objectName: "enabledSwitch"
                        Layout.fillWidth: true
                        text: "启用（拼进系统提示词）"
                    }

                    DeleteButton {
                        objectName: "deleteNoteButton"
                        visible: !sheet.isNew
                        Layout.topMargin: 4
                        title: "删除这条"
                        onClicked: {
                            sheet.deleteRequested(sheet.draft())
                            sheet.close()
                        }
                    }
                }
            }
        }
    }
}
