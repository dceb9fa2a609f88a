import QtQuick
import QtQuick.Layouts
import Korva

// The five tabs over one content area. Only the selected tab's screen exists:
// leaving a tab discards its view state (the chat's typed text and draft).
Item {
    id: root

    required property AppModel model
    property int tab: 0

    readonly property var tabs: [
        { symbol: "bubble.left.and.bubble.right", title: "对话" },
        { symbol: "text.alignleft", title: "写作" },
        { symbol: "folder", title: "会话" },
        { symbol: "square.grid.2x2", title: "资料" },
        { symbol: "slider.horizontal.3", title: "设置" }
    ]

    // The More screen's channel choice: the picked channel becomes the one
    // in force and is saved with the settings.
    function chooseChannel(provider) {
        root.model.chooseProvider(provider)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            id: content
            objectName: "tabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (root.tab) {
                case 0: return chatScreen
                case 1: return writeScreen
                case 2: return libraryScreen
                case 3: return moreScreen
                default: return settingsScreen
                }
            }
        }

        Rectangle {
            id: tabBar
            objectName: "tabBar"
            Layout.fillWidth: true
            implicitHeight: tabRow.implicitHeight + 8 + 4
            color: Theme.surface

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                height: 1
                color: Theme.line
            }

            RowLayout {
                id: tabRow
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 4
                spacing: 0

                Repeater {
                    model: root.tabs
                    TabBarButton {
                        required property int index
                        required property var modelData
                        objectName: "tabButton" + index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        symbol: modelData.symbol
                        title: modelData.title
                        selected: root.tab === index
                        onClicked: root.tab = index
                    }
                }
            }
        }
    }

    Component {
        id: chatScreen
        ChatView {
            objectName: "chatView"
            model: root.model
        }
    }
    Component {
        id: writeScreen
        WriteView {
            objectName: "writeView"
            model: root.model
        }
    }
    Component {
        id: libraryScreen
        LibraryView {
            objectName: "libraryView"
            model: root.model
        }
    }
    Component {
        id: moreScreen
        MoreView {
            objectName: "moreView"
            model: root.model
            selectHandler: providerId => root.chooseChannel(providerId)
        }
    }
    Component {
        id: settingsScreen
        SettingsView {
            objectName: "settingsView"
            model: root.model
        }
    }
}
