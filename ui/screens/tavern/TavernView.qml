import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The role-play stage. It composes the texts of a scene from a persona card
// and the worldbook and hands them to its host; without a host it shows
// them in the preview so they can be copied. It opens its own persona and
// worldbook stores when it is created.
Rectangle {
    id: root

    required property AppModel model
    // Host callbacks; null when the screen runs on its own.
    property var startHandler: null      // function(systemText, userText)
    property var continueHandler: null   // function(text)
    property string title: "酒馆"
    readonly property alias stage: tavern

    color: Theme.bg

    TavernStage {
        id: tavern
        model: root.model
        onSceneStarted: (systemText, userText) => root.startHandler(systemText, userText)
        onContinuationRequested: text => root.continueHandler(text)
    }

    function start() {
        tavern.start(root.startHandler !== null && root.startHandler !== undefined)
    }
    function continueScene() {
        tavern.continueScene(root.continueHandler !== null && root.continueHandler !== undefined)
    }
    function editCard(card) {
        cardEditor.edit(card, !tavern.cards.contains(card.id))
    }
    function editEntry(entry) {
        entryEditor.edit(entry, !tavern.worldbook.contains(entry.id))
    }

    Component.onCompleted: tavern.sync()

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
                text: "酒馆"
                color: Theme.ink
                font.pointSize: Theme.pt(20)
                font.weight: Font.Bold
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                objectName: "continueButton"
                symbol: "text.append"
                title: "场景续写"
                onClicked: root.continueScene()
            }
        }

        ScrollView {
            id: scroll
            objectName: "tavernScroll"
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

                    TavernCardsPanel {
                        objectName: "cardsPanel"
                        Layout.fillWidth: true
                        stage: tavern
                        onEditRequested: card => root.editCard(card)
                    }
                    TavernScenePanel {
                        objectName: "scenePanel"
                        Layout.fillWidth: true
                        stage: tavern
                    }
                    TavernWorldbookPanel {
                        objectName: "worldbookPanel"
                        Layout.fillWidth: true
                        stage: tavern
                        onEditRequested: entry => root.editEntry(entry)
                    }
                    TavernTranscriptPanel {
                        objectName: "transcriptPanel"
                        Layout.fillWidth: true
                        stage: tavern
                    }
                    TavernPreviewPanel {
                        id: previewPanel
                        objectName: "previewPanel"
                        visible: tavern.previewVisible
                        Layout.fillWidth: true
                        stage: tavern
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            Layout.bottomMargin: 10
            spacing: 6

            Text {
                objectName: "noticeText"
                visible: tavern.notice !== ""
                Layout.fillWidth: true
                text: tavern.notice
                color: Theme.ok
                font.pointSize: Theme.pt(11.5)
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                LineField {
                    id: inputField
                    objectName: "tavernInput"
                    Layout.fillWidth: true
                    cornerRadius: height / 2
                    leftPadding: 16
                    rightPadding: 16
                    placeholderText: "说一句，或写一个动作…"
                    text: tavern.input
                    onTextChanged: tavern.input = text
                }

                AbstractButton {
                    id: startButton
                    objectName: "startButton"
                    enabled: tavern.canStart
                    focusPolicy: Qt.TabFocus
                    leftPadding: 16
                    rightPadding: 16
                    implicitHeight: inputField.implicitHeight
                    opacity: down ? 0.75 : 1
                    contentItem: Text {
                        text: "发起剧情"
                        color: startButton.enabled ? Theme.accentInk : Theme.faint
                        font.pointSize: Theme.pt(14)
                        font.weight: Font.DemiBold
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: startButton.enabled ? Theme.accent : Theme.surface2
                        border.width: startButton.visualFocus ? 2 : 0
                        border.color: Theme.ink
                    }
                    onClicked: root.start()
                    Accessible.name: "发起剧情"
                }
            }
        }
    }

    PersonaEditorView {
        id: cardEditor
        objectName: "cardEditor"
        onSaveRequested: card => tavern.saveCard(card)
        onDeleteRequested: card => {
            tavern.deleteCard(card.id)
            const cards = tavern.cards
            Undo.offer(card.displayName, () => cards.undoRemove(), cards)
        }
    }

    WorldbookEntryEditorView {
        id: entryEditor
        objectName: "entryEditor"
        onSaveRequested: entry => tavern.worldbook.save(entry)
        onDeleteRequested: entry => {
            tavern.deleteEntry(entry.id)
            const worldbook = tavern.worldbook
            Undo.offer(entry.title, () => worldbook.undoRemove(), worldbook)
        }
    }
}
