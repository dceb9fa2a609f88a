import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The estimated token usage of the last seven days: totals, today, one row
// a day with a bar against the busiest day, and clearing the ledger.
Rectangle {
    id: root

    required property AppModel model
    property string title: "用量"
    readonly property alias overview: overview

    color: Theme.bg

    UsageOverview {
        id: overview
        model: root.model
    }

    // Records written since the ledger was read show whenever the screen
    // comes into view.
    Component.onCompleted: overview.reload()
    onVisibleChanged: if (visible) overview.reload()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolScreenHeader {
            Layout.fillWidth: true
            title: "用量"
            note: "本机估算"
        }

        ToolCardColumn {
            objectName: "usageCards"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ToolCard {
                objectName: "totalsCard"
                spacing: 10

                Text {
                    text: "最近 7 天"
                    color: Theme.faint
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "totalRequests"
                    text: overview.requests + " 次请求"
                    color: Theme.ink
                    font.pixelSize: 26
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "totalTokens"
                    Layout.fillWidth: true
                    text: "共 " + overview.totalTokensText + " tokens · 输入 "
                          + overview.promptTokensText + " · 输出 " + overview.completionTokensText
                    color: Theme.dim
                    font.pointSize: Theme.pt(12.5)
                    wrapMode: Text.Wrap
                }
            }

            ToolCard {
                objectName: "todayCard"

                ToolStatRow {
                    Layout.fillWidth: true
                    separatorHeight: 26
                    valueSize: 14
                    titleValueSpacing: 3
                    entries: [
                        { name: "todayRequests", title: "今天", value: overview.todayRequests + " 次" },
                        { name: "todayTokens", title: "今天 tokens", value: overview.todayTokensText },
                        { name: "recordCount", title: "累计记录", value: overview.recordCount + " 条" }
                    ]
                }
            }

            ToolCard {
                objectName: "dayList"
                spacing: 10

                Text {
                    text: "按天"
                    color: Theme.faint
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "noDaysText"
                    visible: overview.isEmpty
                    text: "最近 7 天还没有调用记录。"
                    color: Theme.faint
                    font.pixelSize: 13
                }
                ColumnLayout {
                    objectName: "dayRows"
                    Layout.fillWidth: true
                    visible: !overview.isEmpty
                    spacing: 0

                    Repeater {
                        model: overview.days
                        delegate: UsageDayRow {
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            ToolCard {
                objectName: "footer"
                spacing: 10

                Text {
                    Layout.fillWidth: true
                    text: "token 是估算值：中文 1 字算 1，英文 4 字符算 1，用来观察趋势，不用于对账。"
                    color: Theme.faint
                    font.pointSize: Theme.pt(11.5)
                    wrapMode: Text.Wrap
                }
                GhostButton {
                    objectName: "clearButton"
                    title: "清空用量记录"
                    onClicked: overview.clear()
                }
            }
        }
    }
}
