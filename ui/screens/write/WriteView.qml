import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The write tab: one pasted paragraph, five one-tap edits, and the edited
// text in a card to copy, put back in place of the paragraph, or keep as a
// conversation. Errors show on the chat screen through the app model.
Rectangle {
    id: root

    required property AppModel model
    property string title: "写作"
    property string draft: ""
    readonly property alias runner: writeRunner

    color: Theme.bg

    WriteRunner {
        id: writeRunner
        model: root.model
    }

    Component.onCompleted: editor.forceActiveFocus()
    // Also when the tab is shown again (it is enabled only after this).
    onVisibleChanged: if (visible) focusSoon.restart()
    // On the next turn of the event loop, once the screen takes input again.
    Timer {
        id: focusSoon
        interval: 0
        onTriggered: editor.forceActiveFocus()
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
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
                spacing: 14

                Text {
                    text: "改写"
                    color: Theme.ink
                    font.pointSize: Theme.pt(22)
                    font.weight: Font.Bold
                }
                Text {
                    Layout.fillWidth: true
                    text: "贴原段落，选一个动作。只输出改后的段落，不解释。"
                    color: Theme.dim
                    font.pointSize: Theme.pt(13.5)
                    wrapMode: Text.Wrap
                }

                FocusFrame {
                    Layout.fillWidth: true
                    implicitHeight: Math.max(150, editor.implicitHeight)
                    color: Theme.surface
                    active: editor.activeFocus
                    radius: 14
                    clip: true

                    EditorArea {
                        id: editor
                        objectName: "draftEditor"
                        anchors.fill: parent
                        text: root.draft
                        onTextChanged: root.draft = text
                        font.pointSize: Theme.pt(15)
                        padding: 12
                    }
                    Text {
                        objectName: "draftPlaceholder"
                        visible: root.draft === ""
                        x: 16
                        y: 20
                        text: "在这里贴要改的段落"
                        color: Theme.faint
                        font.pointSize: Theme.pt(14)
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 7

                    Repeater {
                        model: writeRunner.actions
                        delegate: AbstractButton {
                            id: actionButton
                            required property var modelData
                            objectName: "action_" + modelData.action
                            enabled: !writeRunner.running && writeRunner.canRun(root.draft)
                            focusPolicy: Qt.TabFocus
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 6
                            bottomPadding: 6
                            opacity: enabled ? (down ? 0.7 : 1) : 0.5
                            contentItem: Text {
                                text: actionButton.modelData.label
                                color: writeRunner.running ? Theme.faint : Theme.ink
                                font.pointSize: Theme.pt(12.5)
                                font.weight: Font.Medium
                            }
                            background: Rectangle {
                                color: Theme.surface2
                                radius: 9
                                border.width: actionButton.visualFocus ? 1 : 0
                                border.color: Theme.ink
                            }
                            onClicked: writeRunner.run(modelData.action, root.draft)
                            Accessible.name: modelData.label
                        }
                    }
                }

                RowLayout {
                    objectName: "runningRow"
                    visible: writeRunner.running
                    spacing: 6
                    Spinner {
                        scale: 0.7
                        color: Theme.dim
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                    }
                    Text {
                        text: "在改…"
                        color: Theme.faint
                        font.pointSize: Theme.pt(12)
                    }
                }

                Surface {
                    objectName: "resultCard"
                    visible: writeRunner.result !== ""
                    Layout.fillWidth: true

                    ColumnLayout {
                        width: parent.width
                        spacing: 10

                        Text {
                            text: "改后"
                            color: Theme.faint
                            font.pointSize: Theme.pt(12)
                            font.weight: Font.DemiBold
                        }
                        TextEdit {
                            objectName: "resultText"
                            Layout.fillWidth: true
                            text: writeRunner.result
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            color: Theme.ink
                            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
                            selectedTextColor: Theme.ink
                            font.pointSize: Theme.pt(15)
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            GhostButton {
                                objectName: "copyButton"
                                // The three share the row equally.
                                Layout.preferredWidth: 1
                                title: "复制"
                                onClicked: Clipboard.copy(writeRunner.result)
                            }
                            GhostButton {
                                objectName: "replaceButton"
                                Layout.preferredWidth: 1
                                title: "替换原文"
                                onClicked: {
                                    root.draft = writeRunner.result
                                    writeRunner.result = ""
                                }
                            }
                            GhostButton {
                                objectName: "saveSessionButton"
                                Layout.preferredWidth: 1
                                title: "存为会话"
                                onClicked: writeRunner.saveAsSession(root.draft)
                            }
                        }
                    }
                }
            }
        }
    }
}
