import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The sheet that creates or edits one persona card. It works on a copy:
// nothing reaches the store until "保存" or "删除这张卡".
Sheet {
    id: sheet

    // The card being edited: a copy of the one handed to edit().
    property personaCard card
    property bool isNew: true
    // Exports the card as the community's card file; none, no export.
    property RolePlayExchange exchange: null
    // Whether this sheet exported since it opened: only then is the
    // exchange's last result its own.
    property bool exported: false

    signal saveRequested(var card)
    signal deleteRequested(var card)

    padding: 0
    topGap: 24

    readonly property var fields: [
        { key: "name", caption: "角色名", placeholder: "例如：沉稳的编辑", height: 0 },
        { key: "scene", caption: "场景 / 身份", placeholder: "例如：民国北平的一家茶馆", height: 64 },
        { key: "selfIntro", caption: "自述", placeholder: "我是谁", height: 110 },
        { key: "personality", caption: "性格", placeholder: "说话行事方式", height: 100 },
        { key: "speechHabits", caption: "口癖 / 口头禅", placeholder: "常说的话、语气", height: 90 },
        { key: "neverSay", caption: "禁忌 · 不会说的话", placeholder: "绝不会说的话（防角色漂移）", height: 90 },
        { key: "greeting", caption: "开场白", placeholder: "第一句话怎么说", height: 100 },
        { key: "examples", caption: "对话示例", placeholder: "一段真实说话样例", height: 120 }
    ]
    // Saved trimmed; the other texts are kept as typed.
    readonly property var trimmedFields: ["name", "scene", "greeting"]

    // Opens the sheet on a copy of the card.
    formState: {
        const texts = []
        for (let i = 0; i < editors.count; ++i)
            texts.push(editors.itemAt(i) ? editors.itemAt(i).text : "")
        return texts.join("\u0001")
    }

    function edit(card, isNew) {
        sheet.card = card
        sheet.isNew = isNew
        sheet.exported = false
        for (let i = 0; i < editors.count; ++i)
            editors.itemAt(i).load(sheet.card[fields[i].key])
        form.contentItem.contentY = 0
        open()
    }

    function field(key) {
        for (let i = 0; i < fields.length; ++i) {
            if (fields[i].key === key)
                return editors.itemAt(i)
        }
        return null
    }

    // The card with the form's texts.
    function draft() {
        for (let i = 0; i < fields.length; ++i) {
            const key = fields[i].key
            const text = editors.itemAt(i).text
            sheet.card[key] = trimmedFields.indexOf(key) >= 0 ? text.trim() : text
        }
        return sheet.card
    }

    function save() {
        saveRequested(draft())
        close()
    }

    onOpened: field("name").focusField()

    contentItem: ColumnLayout {
        spacing: 0

        EditorSheetHeader {
            Layout.fillWidth: true
            title: sheet.isNew ? "新建角色卡" : "编辑角色卡"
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

                    Repeater {
                        id: editors
                        model: sheet.fields

                        ColumnLayout {
                            id: entry
                            required property var modelData
                            readonly property string text: modelData.height === 0 ? line.text : box.text

                            function load(text) {
                                if (modelData.height === 0)
                                    line.text = text
                                else
                                    box.text = text
                            }
                            function focusField() {
                                (modelData.height === 0 ? line : box.textArea).forceActiveFocus()
                            }

                            Layout.fillWidth: true
                            spacing: 6

                            FieldCaption { text: entry.modelData.caption }
                            LineField {
                                id: line
                                objectName: entry.modelData.height === 0 ? "field_" + entry.modelData.key : ""
                                visible: entry.modelData.height === 0
                                Layout.fillWidth: true
                                placeholderText: entry.modelData.placeholder
                            }
                            MultilineField {
                                id: box
                                objectName: entry.modelData.height > 0 ? "field_" + entry.modelData.key : ""
                                visible: entry.modelData.height > 0
                                Layout.fillWidth: true
                                Layout.preferredHeight: entry.modelData.height
                                placeholder: entry.modelData.placeholder
                            }
                        }
                    }

                    RowLayout {
                        visible: !sheet.isNew && sheet.exchange !== null
                        Layout.fillWidth: true
                        spacing: 10
                        LinkButton {
                            objectName: "exportCardButton"
                            symbol: "square.and.arrow.up"
                            title: "导出为角色卡"
                            fontSize: 13
                            enabled: sheet.exchange !== null && !sheet.exchange.busy
                            onClicked: {
                                sheet.exported = true
                                sheet.exchange.exportCard(sheet.draft())
                            }
                        }
                        Text {
                            objectName: "exportCardNote"
                            Layout.fillWidth: true
                            visible: sheet.exported
                            text: sheet.exchange ? sheet.exchange.resultText || sheet.exchange.errorText : ""
                            color: sheet.exchange && sheet.exchange.errorText !== "" ? Theme.danger : Theme.dim
                            font.pointSize: Theme.pt(12)
                            wrapMode: Text.Wrap
                        }
                    }

                    DeleteButton {
                        objectName: "deleteCardButton"
                        visible: !sheet.isNew
                        Layout.topMargin: 4
                        title: "删除这张卡"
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
