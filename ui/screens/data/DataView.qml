import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// Exports one conversation or all of them to Markdown and hands the file on:
// shown in its folder, or copied as a file to paste elsewhere.
Rectangle {
    id: root

    required property AppModel model
    property string title: "导出"
    readonly property alias exportStore: exportStore
    // Why the last share did not happen as asked; "" when it did.
    property string shareNotice: ""

    color: Theme.bg

    ExportStore {
        id: exportStore
    }

    FileShare {
        id: share
    }

    // A menu entry on the dark surface.
    component ShareMenuItem: MenuItem {
        id: item
        implicitHeight: 40
        contentItem: Text {
            leftPadding: 6
            text: item.text
            color: Theme.ink
            font.pixelSize: 14
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: item.highlighted ? Theme.line : "transparent"
            radius: 8
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolScreenHeader {
            Layout.fillWidth: true
            title: "数据"
            note: root.model.sessionCount + " 个会话"
        }

        // Only the rows in view exist: a long history opens at once.
        ListView {
            id: sessions
            objectName: "dataCards"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.model.sessions
            spacing: 10
            leftMargin: 16
            rightMargin: 16
            topMargin: 16
            bottomMargin: 16
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: false

            ScrollBar.vertical: ScrollBar {
                id: scrollBar
                policy: ScrollBar.AsNeeded
                contentItem: Rectangle {
                    implicitWidth: 4
                    radius: 2
                    color: Theme.faint
                    opacity: scrollBar.size < 1 && (scrollBar.active || scrollBar.hovered) ? 0.7 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                }
            }

            header: ColumnLayout {
                width: sessions.width - sessions.leftMargin - sessions.rightMargin
                spacing: 14

                ToolCard {
                    objectName: "overview"
                    spacing: 12

                    Text {
                        text: "会话导出"
                        color: Theme.faint
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "导出成 Markdown，标题、模式、逐条消息都在，通过系统分享存到「文件」或直接发给别人。"
                        color: Theme.dim
                        font.pointSize: Theme.pt(12.5)
                        wrapMode: Text.Wrap
                    }
                    PrimaryButton {
                        objectName: "exportAllButton"
                        title: "全部导出（" + root.model.sessionCount + " 个会话）"
                        enabled: root.model.sessionCount > 0
                        onClicked: exportStore.prepareAllOf(root.model)
                    }
                }

                ToolCard {
                    objectName: "shareCard"
                    visible: exportStore.hasReady
                    color: Theme.surface2
                    spacing: 10

                    RowLayout {
                        spacing: 6
                        SymbolIcon {
                            name: "doc.text"
                            size: 13
                            color: Theme.accent
                        }
                        Text {
                            text: "已生成"
                            color: Theme.faint
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }
                    Text {
                        objectName: "readyFileName"
                        Layout.fillWidth: true
                        text: share.fileName(exportStore.readyUrl)
                        color: Theme.ink
                        font.pointSize: Theme.pt(12.5)
                        font.family: Theme.monoFontFamily
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    Text {
                        objectName: "readyLine"
                        Layout.fillWidth: true
                        text: exportStore.readyTitle + " · " + exportStore.readyMessageCount + " 条消息"
                        color: Theme.faint
                        font.pointSize: Theme.pt(11.5)
                        elide: Text.ElideRight
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        AbstractButton {
                            id: shareButton
                            objectName: "shareButton"
                            Layout.fillWidth: true
                            implicitHeight: shareLabel.implicitHeight + 24
                            focusPolicy: Qt.TabFocus
                            opacity: down ? 0.75 : 1
                            Accessible.name: shareLabel.text
                            contentItem: Text {
                                id: shareLabel
                                text: "系统分享"
                                color: Theme.accentInk
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                color: Theme.accent
                                radius: 10
                                border.width: shareButton.visualFocus ? 2 : 0
                                border.color: Theme.ink
                            }
                            onClicked: shareMenu.open()

                            Menu {
                                id: shareMenu
                                objectName: "shareMenu"
                                y: shareButton.height + 4
                                padding: 4
                                background: Rectangle {
                                    implicitWidth: 180
                                    color: Theme.surface2
                                    radius: 10
                                    border.width: 1
                                    border.color: Theme.line
                                }

                                ShareMenuItem {
                                    objectName: "openFolderItem"
                                    text: "打开所在文件夹"
                                    onTriggered: root.shareNotice = share.openFolder(exportStore.readyUrl)
                                }
                                ShareMenuItem {
                                    objectName: "copyFileItem"
                                    text: "复制文件"
                                    onTriggered: {
                                        root.shareNotice = ""
                                        share.copyFile(exportStore.readyUrl)
                                    }
                                }
                            }
                        }
                        GhostButton {
                            objectName: "dismissButton"
                            Layout.fillWidth: false
                            Layout.preferredWidth: 92
                            // The card is the second surface too.
                            fill: Theme.surface
                            outline: Qt.rgba(Theme.dim.r, Theme.dim.g, Theme.dim.b, 0.45)
                            title: "收起"
                            onClicked: exportStore.clear()
                        }
                    }
                }

                Text {
                    objectName: "shareNotice"
                    Layout.fillWidth: true
                    visible: root.shareNotice !== ""
                    text: root.shareNotice
                    color: Theme.danger
                    font.pointSize: Theme.pt(12.5)
                    wrapMode: Text.Wrap
                }

                Text {
                    objectName: "exportError"
                    Layout.fillWidth: true
                    visible: exportStore.errorText !== ""
                    text: exportStore.errorText
                    color: Theme.danger
                    font.pointSize: Theme.pt(12.5)
                    wrapMode: Text.Wrap
                }

                ColumnLayout {
                    objectName: "sessionList"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 10
                    spacing: 10

                    Text {
                        text: "单个会话"
                        color: Theme.faint
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "noSessionsText"
                        visible: root.model.sessionCount === 0
                        text: "还没有会话。"
                        color: Theme.faint
                        font.pixelSize: 13
                    }
                }
            }

            delegate: Rectangle {
                id: sessionRow
                required property int index
                required property string title
                required property string modeLabel
                required property int messageCount
                required property var updatedAt

                readonly property bool exported: exportStore.hasReady
                                                 && exportStore.readyTitle === title

                objectName: "sessionRow_" + index
                width: sessions.width - sessions.leftMargin - sessions.rightMargin
                implicitHeight: sessionLine.implicitHeight + 26
                color: Theme.surface
                radius: 12

                RowLayout {
                    id: sessionLine
                    x: 13
                    y: 13
                    width: parent.width - 26
                    spacing: 8

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3

                        Text {
                            Layout.fillWidth: true
                            text: sessionRow.title
                            color: Theme.ink
                            font.pointSize: Theme.pt(14.5)
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "sessionMeta"
                            Layout.fillWidth: true
                            text: sessionRow.modeLabel + " · " + sessionRow.messageCount + " 条 · "
                                  + Qt.formatDateTime(sessionRow.updatedAt, "MM-dd HH:mm")
                            color: Theme.faint
                            font.pointSize: Theme.pt(11.5)
                            elide: Text.ElideRight
                        }
                    }

                    AbstractButton {
                        id: exportButton
                        objectName: "exportButton"
                        implicitWidth: exportLabel.implicitWidth + 24
                        implicitHeight: exportLabel.implicitHeight + 14
                        focusPolicy: Qt.TabFocus
                        opacity: down ? 0.7 : 1
                        Accessible.name: exportLabel.text
                        readonly property string title: exportLabel.text
                        contentItem: Text {
                            id: exportLabel
                            text: sessionRow.exported ? "重新导出" : "导出"
                            color: Theme.accent
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            color: Theme.surface2
                            radius: 8
                            border.width: exportButton.visualFocus ? 1 : 0
                            border.color: Theme.accent
                        }
                        onClicked: exportStore.prepareAt(root.model, sessionRow.index)
                    }
                }
            }

            footer: Item {
                width: sessions.width - sessions.leftMargin - sessions.rightMargin
                implicitHeight: hintText.implicitHeight + 14

                Text {
                    id: hintText
                    objectName: "hint"
                    y: 14
                    width: parent.width
                    text: "导出文件只写在本机临时目录；分享出去之后要不要留底由你在系统面板里决定。"
                    color: Theme.faint
                    font.pointSize: Theme.pt(11.5)
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
