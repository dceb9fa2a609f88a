import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The More tab: a list of the other tools, each opening its page in a
// navigation stack. The bar's back control, or Esc, returns to the list.
Rectangle {
    id: root

    required property AppModel model
    // Called with the id of the channel the user makes current; the shell
    // passes one that puts it in force.
    property var selectHandler: null
    property string title: "资料"
    readonly property alias stack: stack

    readonly property var entries: [
        { symbol: "wineglass", title: "酒馆", page: tavernPage,
          description: "选角色卡与世界书，一句开场直接开戏，按设定续写" },
        { symbol: "theatermasks", title: "角色卡", page: personaPage,
          description: "人设、口癖、不会说的话，选中后写进系统提示词" },
        { symbol: "brain.head.profile", title: "记忆", page: memoryPage,
          description: "人物、地名、设定单独记下来，启用后自动带进上下文" },
        { symbol: "chart.bar", title: "用量", page: usagePage,
          description: "按天累计请求次数与估算 token" },
        { symbol: "square.and.arrow.up", title: "导出", page: exportPage,
          description: "会话导出成 Markdown，走系统分享" },
        { symbol: "point.3.connected.trianglepath.dotted", title: "通道", page: providersPage,
          description: "多个接口地址与模型，选中一个作为当前" },
        { symbol: "square.and.arrow.down", title: "导入", page: importPage,
          description: "从 JSON 导入 Android 端导出的会话，重名或同 id 的自动跳过" }
    ]

    // The tavern is made once and kept, so its transcript, pins and edited
    // scene outlive a trip back to the list; the other pages start afresh.
    property Item keptTavern: null

    function open(entryIndex) {
        const page = entries[entryIndex].page
        if (page !== tavernPage) {
            stack.push(page)
            return
        }
        if (!keptTavern)
            keptTavern = tavernPage.createObject(keptPages, { visible: false })
        stack.push(keptTavern)
    }

    function goBack() {
        if (stack.depth > 1)
            stack.pop()
    }

    color: Theme.bg

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        NavChrome {
            id: chrome
            objectName: "navChrome"
            Layout.fillWidth: true
            // An opened page names itself in its own header.
            title: stack.depth > 1 ? "" : root.title
            backTitle: stack.depth > 1 ? root.title : ""
            onBackRequested: root.goBack()
        }

        StackView {
            id: stack
            objectName: "moreStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            initialItem: menu
        }
    }

    // Where kept pages wait while they are not on the stack.
    Item {
        id: keptPages
        visible: false
    }

    // Sheets of the pages catch Esc first; outside them it goes back.
    Shortcut {
        sequence: "Esc"
        enabled: root.visible && stack.depth > 1
        onActivated: root.goBack()
    }

    Component {
        id: menu

        Flickable {
            objectName: "moreMenu"
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 10

                Repeater {
                    model: root.entries
                    MoreLink {
                        required property int index
                        required property var modelData
                        objectName: "moreLink" + index
                        Layout.fillWidth: true
                        symbol: modelData.symbol
                        title: modelData.title
                        description: modelData.description
                        onClicked: root.open(index)
                    }
                }
            }
        }
    }

    Component {
        id: tavernPage
        TavernView {
            model: root.model
            // The opening line goes out under the scene's system text; a
            // continuation drops it again.
            startHandler: (systemText, userText) => root.model.beginTavern(systemText, userText)
            continueHandler: text => root.model.continueTavern(text)
        }
    }
    Component {
        id: personaPage
        PersonaView { model: root.model }
    }
    Component {
        id: memoryPage
        MemoryView { model: root.model }
    }
    Component {
        id: usagePage
        UsageView { model: root.model }
    }
    Component {
        id: exportPage
        DataView { model: root.model }
    }
    Component {
        id: providersPage
        ProvidersView {
            model: root.model
            onChannelChosen: providerId => {
                if (root.selectHandler)
                    root.selectHandler(providerId)
                else
                    root.model.chooseProvider(providerId)
            }
        }
    }
    Component {
        id: importPage
        ImportView { model: root.model }
    }
}
