import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The tavern's persona cards: a chip per card to pick the one on stage, and
// the picked card's name with its filled sections.
Surface {
    id: panel

    required property TavernStage stage
    readonly property PersonaCards cards: stage.cards

    signal editRequested(var card)

    ColumnLayout {
        width: parent.width
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            TavernPanelCaption {
                Layout.fillWidth: true
                text: "角色卡"
            }
            LinkButton {
                objectName: "newCardButton"
                title: "＋ 新建"
                fontSize: 13
                onClicked: panel.editRequested(panel.cards.newCard())
            }
        }

        Text {
            objectName: "noCardsText"
            visible: panel.cards.count === 0
            Layout.fillWidth: true
            text: "还没有角色卡。先建一张，写清楚他是谁、怎么说话，酒馆就按这个演。"
            color: Theme.dim
            font.pointSize: Theme.pt(13)
            wrapMode: Text.Wrap
        }

        ListView {
            id: chips
            objectName: "cardChips"
            visible: panel.cards.count > 0
            Layout.fillWidth: true
            implicitHeight: 52
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.cards.cards

            delegate: AbstractButton {
                id: chip
                required property int index
                required property var model
                required property string displayName
                required property string scene
                required property bool selected

                objectName: "cardChip" + index
                height: chips.height
                width: Math.min(180, Math.max(nameText.implicitWidth, sceneText.implicitWidth) + 24)
                focusPolicy: Qt.TabFocus
                opacity: down ? 0.7 : 1
                leftPadding: 12
                rightPadding: 12

                contentItem: ColumnLayout {
                    spacing: 2
                    Item { Layout.fillHeight: true }
                    Text {
                        id: nameText
                        Layout.fillWidth: true
                        text: chip.displayName
                        color: chip.selected ? Theme.accent : Theme.ink
                        font.pointSize: Theme.pt(13.5)
                        font.weight: chip.selected ? Font.DemiBold : Font.Normal
                        elide: Text.ElideRight
                    }
                    Text {
                        id: sceneText
                        Layout.fillWidth: true
                        text: chip.scene === "" ? "未设置场景" : chip.scene
                        color: Theme.faint
                        font.pointSize: Theme.pt(10.5)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Item { Layout.fillHeight: true }
                }
                background: Rectangle {
                    radius: 11
                    color: chip.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
                                         : Theme.surface2
                    border.width: chip.visualFocus ? 1 : 0
                    border.color: Theme.ink
                }
                onClicked: panel.stage.selectCard(chip.model.id)
                Accessible.name: displayName
            }
        }

        RowLayout {
            objectName: "selectedCardRow"
            visible: panel.cards.hasSelection
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "selectedCardName"
                Layout.maximumWidth: parent.width - filled.implicitWidth - editButton.implicitWidth - 16
                text: panel.cards.selectedDisplayName
                color: Theme.ink
                font.pointSize: Theme.pt(14)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                id: filled
                objectName: "selectedCardFilled"
                text: "已填 " + panel.cards.selectedFilledSectionCount + " 节"
                color: Theme.faint
                font.pointSize: Theme.pt(11.5)
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                id: editButton
                objectName: "editCardButton"
                title: "编辑这张卡"
                fontSize: 13
                onClicked: panel.editRequested(panel.cards.selectedCard)
            }
        }
    }
}
