import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The worldbook on stage: pins for this turn, the entries' switches, how many
// entries the recent text hits, and how many lines are scanned.
Surface {
    id: panel

    required property TavernStage stage
    readonly property WorldbookEntries worldbook: stage.worldbook
    readonly property alias exchange: lorebookExchange

    signal editRequested(var entry)

    RolePlayExchange {
        id: lorebookExchange
        worldbook: panel.worldbook
    }

    RolePlayFilePicker {
        id: lorebookPicker
        title: "选择世界书"
        onFileChosen: url => lorebookExchange.importLorebook(url)
    }

    ColumnLayout {
        width: parent.width
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TavernPanelCaption {
                text: "世界书"
                wrapMode: Text.NoWrap
            }
            FieldCaption {
                objectName: "hitCount"
                text: "命中 " + panel.stage.hitCount + " 条"
                wrapMode: Text.NoWrap
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                objectName: "newEntryButton"
                title: "＋ 新增"
                fontSize: 13
                onClicked: panel.editRequested(panel.worldbook.newEntry())
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            LinkButton {
                objectName: "importLorebookButton"
                symbol: "square.and.arrow.down"
                title: "导入世界书"
                fontSize: 13
                enabled: !lorebookExchange.busy
                onClicked: lorebookPicker.open()
            }
            LinkButton {
                objectName: "exportLorebookButton"
                symbol: "square.and.arrow.up"
                title: "导出世界书"
                fontSize: 13
                enabled: !lorebookExchange.busy
                onClicked: lorebookExchange.exportLorebook()
            }
            Item { Layout.fillWidth: true }
        }

        RolePlayExchangeNote {
            objectName: "exchangeNote"
            exchange: lorebookExchange
            Layout.fillWidth: true
        }

        FieldCaption {
            objectName: "worldbookHint"
            Layout.fillWidth: true
            text: "勾选 = 本轮强制注入；不勾的按触发词自动匹配（触发词留空即常驻）。扫最近 "
                  + panel.stage.scanDepth + " 行。"
        }

        Text {
            objectName: "noEntriesText"
            visible: panel.worldbook.count === 0
            Layout.fillWidth: true
            text: "还没有条目。加一条「关键词 + 内容」，例如：北平 → 民国十七年的北平，冬天极冷。"
            color: Theme.dim
            font.pointSize: Theme.pt(13)
            wrapMode: Text.Wrap
        }

        Repeater {
            model: panel.worldbook.entries
            delegate: Rectangle {
                id: entryRow
                required property int index
                required property var model
                required property string title
                required property string content
                readonly property bool entryEnabled: model.enabled
                readonly property bool pinned: panel.stage.forcedIds.indexOf(model.id) >= 0

                objectName: "entryRow" + index
                Layout.fillWidth: true
                implicitHeight: rowLayout.implicitHeight + 20
                color: Theme.surface2
                radius: 10

                RowLayout {
                    id: rowLayout
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 8

                    AbstractButton {
                        objectName: "pinButton"
                        implicitWidth: 28
                        implicitHeight: 28
                        focusPolicy: Qt.TabFocus
                        contentItem: SymbolIcon {
                            name: entryRow.pinned ? "checkmark.square.fill" : "square"
                            color: entryRow.pinned ? Theme.accent : Theme.faint
                            size: 18
                        }
                        onClicked: panel.stage.togglePinned(entryRow.model.id)
                        Accessible.name: entryRow.pinned ? "取消强制注入" : "强制注入"
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "entryTitle"
                            Layout.fillWidth: true
                            text: entryRow.title
                            color: entryRow.entryEnabled ? Theme.ink : Theme.faint
                            font.pointSize: Theme.pt(13.5)
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            objectName: "entryContent"
                            visible: entryRow.content !== ""
                            Layout.fillWidth: true
                            text: entryRow.content
                            color: Theme.dim
                            font.pointSize: Theme.pt(12)
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        TapHandler {
                            onTapped: panel.editRequested(panel.worldbook.entry(entryRow.model.id))
                        }
                    }
                    AccentSwitch {
                        objectName: "entrySwitch"
                        checked: entryRow.entryEnabled
                        onToggled: panel.worldbook.setEnabled(entryRow.model.id, checked)
                        Accessible.name: "启用"
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            FieldCaption { text: "扫描行数" }
            Slider {
                id: depthSlider
                objectName: "scanDepthSlider"
                Layout.fillWidth: true
                from: 1
                to: 20
                stepSize: 1
                snapMode: Slider.SnapAlways
                value: panel.stage.scanDepth
                onMoved: panel.stage.scanDepth = Math.round(value)
                background: Rectangle {
                    x: depthSlider.leftPadding
                    y: depthSlider.topPadding + depthSlider.availableHeight / 2 - height / 2
                    width: depthSlider.availableWidth
                    height: 4
                    radius: 2
                    color: Theme.surface2
                    Rectangle {
                        width: depthSlider.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: Theme.accent
                    }
                }
                handle: Rectangle {
                    x: depthSlider.leftPadding + depthSlider.visualPosition * (depthSlider.availableWidth - width)
                    y: depthSlider.topPadding + depthSlider.availableHeight / 2 - height / 2
                    implicitWidth: 20
                    implicitHeight: 20
                    radius: 10
                    color: Theme.ink
                    border.width: depthSlider.visualFocus ? 2 : 0
                    border.color: Theme.accent
                }
            }
            Text {
                objectName: "scanDepthValue"
                Layout.preferredWidth: 22
                horizontalAlignment: Text.AlignRight
                text: panel.stage.scanDepth
                color: Theme.ink
                font.pointSize: Theme.pt(13)
            }
        }
    }
}
