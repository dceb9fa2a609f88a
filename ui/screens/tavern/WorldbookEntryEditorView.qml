import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The sheet that adds or edits one worldbook entry. It works on a copy:
// nothing reaches the store until "保存" or "删除这条"; a blank entry is not
// saved.
Sheet {
    id: sheet

    // The entry being edited: a copy of the one handed to edit(). Its keys
    // follow the key field as it is typed.
    property worldbookEntry entry
    property bool isNew: true

    signal saveRequested(var entry)
    signal deleteRequested(var entry)

    padding: 0
    topGap: 24

    formState: keysField.text + "\u0001" + contentField.text + "\u0001" + enabledSwitch.checked

    function edit(entry, isNew) {
        sheet.entry = entry
        sheet.isNew = isNew
        keysField.text = sheet.entry.keysText
        contentField.text = sheet.entry.content
        enabledSwitch.checked = sheet.entry.enabled
        open()
    }

    // The entry with the form's fields.
    function draft() {
        sheet.entry.content = contentField.text
        sheet.entry.enabled = enabledSwitch.checked
        return sheet.entry
    }

    function save() {
        const edited = draft()
        if (edited.isBlank)
            return
        saveRequested(edited)
        close()
    }

    onOpened: keysField.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 0

        EditorSheetHeader {
            Layout.fillWidth: true
            title: sheet.isNew ? "新增世界书条目" : "编辑世界书条目"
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

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: fieldsColumn.implicitHeight + 32
                        color: Theme.surface
                        radius: 12

                        ColumnLayout {
                            id: fieldsColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 8

                            FieldCaption { text: "触发词（逗号分隔，留空即常驻）" }
                            LineField {
                                id: keysField
                                objectName: "keysField"
                                Layout.fillWidth: true
                                placeholderText: "北平, 茶馆"
                                // Every edit sets the keys; the text takes their
                                // own form once the edit is over, so typing a
                                // separator is not undone under the cursor.
                                onTextEdited: sheet.entry.keysText = text
                                onEditingFinished: text = sheet.entry.keysText
                            }

                            FieldCaption {
                                Layout.topMargin: 4
                                text: "内容"
                            }
                            MultilineField {
                                id: contentField
                                objectName: "contentField"
                                Layout.fillWidth: true
                                Layout.preferredHeight: 130
                                placeholder: "这条世界观规矩：地名、势力、规则，一两句说清"
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: settingsColumn.implicitHeight + 32
                        color: Theme.surface
                        radius: 12

                        ColumnLayout {
                            id: settingsColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 12

                            AccentSwitch {
                                id: enabledSwitch
                                objectName: "enabledSwitch"
                                Layout.fillWidth: true
                                text: "启用"
                                fontSize: 14
                                labelColor: Theme.ink
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Text {
                                    objectName: "orderLabel"
                                    Layout.fillWidth: true
                                    text: "注入顺序：" + sheet.entry.order
                                    color: Theme.ink
                                    font.pointSize: Theme.pt(14)
                                }
                                StepButton {
                                    objectName: "orderDown"
                                    title: "−"
                                    enabled: sheet.entry.order > 0
                                    onClicked: sheet.entry.order = Math.max(0, sheet.entry.order - 1)
                                }
                                StepButton {
                                    objectName: "orderUp"
                                    title: "+"
                                    enabled: sheet.entry.order < 99
                                    onClicked: sheet.entry.order = Math.min(99, sheet.entry.order + 1)
                                }
                            }
                        }
                    }

                    DeleteButton {
                        objectName: "deleteEntryButton"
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
