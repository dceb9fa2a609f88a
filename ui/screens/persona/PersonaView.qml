import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The persona cards: which one goes into every chat system prompt, which of
// its sections are spliced in, and the prompt they make. The screen opens its
// own store when it is created.
Rectangle {
    id: root

    required property AppModel model
    property string title: "角色卡"
    property bool promptVisible: false
    readonly property alias personas: cardStore
    readonly property alias exchange: cardExchange

    color: Theme.bg

    PersonaCards {
        id: cardStore
        model: root.model
    }

    RolePlayExchange {
        id: cardExchange
        cards: cardStore
    }

    RolePlayFilePicker {
        id: cardPicker
        title: "选择角色卡"
        onFileChosen: url => cardExchange.importCard(url)
    }

    function editCard(card) {
        editor.edit(card, !cardStore.contains(card.id))
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            spacing: 8

            Text {
                text: "角色卡"
                color: Theme.ink
                font.pointSize: Theme.pt(20)
                font.weight: Font.Bold
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                objectName: "importCardButton"
                symbol: "square.and.arrow.down"
                title: "导入角色卡"
                enabled: !cardExchange.busy
                onClicked: cardPicker.open()
            }
            LinkButton {
                objectName: "newCardButton"
                symbol: "plus"
                title: "新建"
                onClicked: root.editCard(cardStore.newCard())
            }
        }

        RolePlayExchangeNote {
            objectName: "exchangeNote"
            exchange: cardExchange
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 6
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Item {
                width: scroll.availableWidth
                implicitHeight: panels.implicitHeight + 32

                ColumnLayout {
                    id: panels
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 14

                    // Cards.
                    Surface {
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 10

                            RowLayout {
                                Layout.fillWidth: true
                                FieldCaption {
                                    Layout.fillWidth: true
                                    text: "我的角色卡"
                                    size: 12
                                    font.weight: Font.DemiBold
                                }
                                FieldCaption {
                                    objectName: "cardCount"
                                    text: cardStore.count + " 张"
                                    size: 12
                                }
                            }
                            Text {
                                objectName: "noCardsText"
                                visible: cardStore.count === 0
                                Layout.fillWidth: true
                                text: "还没有角色卡。点右上角「新建」从姓名、人设、口头禅、禁忌、开场白开始；选中一张后，它的小节会拼进对话的系统提示词。"
                                color: Theme.dim
                                font.pointSize: Theme.pt(13)
                                wrapMode: Text.Wrap
                            }
                            Repeater {
                                objectName: "cardRows"
                                model: cardStore.cards
                                delegate: Rectangle {
                                    id: cardRow
                                    required property int index
                                    required property var model
                                    required property string displayName
                                    required property string scene
                                    required property int filledSectionCount
                                    required property bool selected

                                    objectName: "cardRow" + index
                                    Layout.fillWidth: true
                                    implicitHeight: rowLayout.implicitHeight + 24
                                    color: Theme.surface2
                                    radius: 12

                                    RowLayout {
                                        id: rowLayout
                                        anchors.fill: parent
                                        anchors.margins: 12
                                        spacing: 10

                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 3
                                            Text {
                                                objectName: "cardName"
                                                Layout.fillWidth: true
                                                text: cardRow.displayName
                                                color: Theme.ink
                                                font.pointSize: Theme.pt(15)
                                                font.weight: cardRow.selected ? Font.DemiBold : Font.Normal
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                            }
                                            Text {
                                                objectName: "cardScene"
                                                Layout.fillWidth: true
                                                text: "身份：" + (cardRow.scene === "" ? "未设置" : cardRow.scene)
                                                color: Theme.dim
                                                font.pointSize: Theme.pt(12)
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                            }
                                            Text {
                                                objectName: "cardFilled"
                                                text: "已填小节：" + cardRow.filledSectionCount + " / " + cardStore.sectionCount
                                                color: Theme.faint
                                                font.pointSize: Theme.pt(11.5)
                                            }
                                            TapHandler {
                                                onTapped: root.editCard(cardStore.card(cardRow.model.id))
                                            }
                                        }
                                        AbstractButton {
                                            objectName: "selectButton"
                                            focusPolicy: Qt.TabFocus
                                            implicitWidth: 30
                                            implicitHeight: 30
                                            contentItem: SymbolIcon {
                                                name: cardRow.selected ? "checkmark.circle.fill" : "circle"
                                                color: cardRow.selected ? Theme.accent : Theme.faint
                                                size: 20
                                            }
                                            onClicked: cardStore.select(cardRow.selected ? "" : cardRow.model.id)
                                            Accessible.name: cardRow.selected ? "取消选中" : "选中"
                                        }
                                        LinkButton {
                                            objectName: "openButton"
                                            title: "›"
                                            tint: Theme.faint
                                            fontSize: 18
                                            onClicked: root.editCard(cardStore.card(cardRow.model.id))
                                        }
                                    }
                                }
                            }
                        }
                    }

                    // Sections.
                    Surface {
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 10

                            FieldCaption {
                                text: "注入小节"
                                size: 12
                                font.weight: Font.DemiBold
                            }
                            Text {
                                objectName: "sectionsNote"
                                Layout.fillWidth: true
                                text: cardStore.hasSelection
                                      ? "当前卡：" + cardStore.selectedDisplayName + "。勾选的小节才会拼进提示词。"
                                      : "先在上面选中一张卡；勾选的小节才会拼进提示词。"
                                color: Theme.dim
                                font.pointSize: Theme.pt(11.5)
                                wrapMode: Text.Wrap
                            }
                            GridLayout {
                                Layout.fillWidth: true
                                columns: 2
                                columnSpacing: 8
                                rowSpacing: 8

                                Repeater {
                                    model: cardStore.sections
                                    delegate: AbstractButton {
                                        id: pill
                                        required property var modelData
                                        readonly property bool on: cardStore.enabledSections.indexOf(modelData.section) >= 0

                                        objectName: "sectionPill_" + modelData.section
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        focusPolicy: Qt.TabFocus
                                        leftPadding: 10
                                        rightPadding: 10
                                        topPadding: 9
                                        bottomPadding: 9
                                        opacity: down ? 0.7 : 1
                                        contentItem: RowLayout {
                                            spacing: 6
                                            SymbolIcon {
                                                name: pill.on ? "checkmark.square.fill" : "square"
                                                color: pill.on ? Theme.accent : Theme.faint
                                                size: 14
                                            }
                                            Text {
                                                Layout.fillWidth: true
                                                text: pill.modelData.label
                                                color: pill.on ? Theme.ink : Theme.dim
                                                font.pointSize: Theme.pt(13)
                                                elide: Text.ElideRight
                                            }
                                        }
                                        background: Rectangle {
                                            color: Theme.surface2
                                            radius: 10
                                            border.width: pill.visualFocus ? 1 : 0
                                            border.color: Theme.ink
                                        }
                                        onClicked: cardStore.toggle(modelData.section)
                                        Accessible.name: modelData.label
                                    }
                                }
                            }
                        }
                    }

                    // The system prompt.
                    Surface {
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: parent.width
                            spacing: 10

                            RowLayout {
                                Layout.fillWidth: true
                                FieldCaption {
                                    Layout.fillWidth: true
                                    text: "拼好的系统提示词"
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
                                text: cardStore.promptPreview
                            }
                        }
                    }
                }
            }
        }
    }

    PersonaEditorView {
        id: editor
        objectName: "personaEditor"
        onSaveRequested: card => cardStore.save(card)
        onDeleteRequested: card => {
            cardStore.remove(card.id)
            Undo.offer(card.displayName, () => cardStore.undoRemove(), cardStore)
        }
        exchange: cardExchange
    }
}
