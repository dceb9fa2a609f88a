import QtQuick
import QtQuick.Layouts
import Korva

// The five tabs over one content area. Only the selected tab's screen exists:
// leaving a tab discards its view state (the chat's typed text and draft).
Item {
    id: root

    required property AppModel model
    property int tab: 0
    // The widest the screens grow.
    readonly property int readableWidth: 760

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

    // The screen of the selected tab.
    function screen() {
        return content.item
    }

    // Ctrl+F: the library with the keyboard in its search field.
    function searchLibrary() {
        root.tab = 2
        root.screen().focusSearch()
    }

    // Keyboard ways to the tabs and the everyday actions; Ctrl+Enter sends
    // from the chat input itself.
    Shortcut {
        sequences: ["Ctrl+1"]
        onActivated: root.tab = 0
    }
    Shortcut {
        sequences: ["Ctrl+2"]
        onActivated: root.tab = 1
    }
    Shortcut {
        sequences: ["Ctrl+3"]
        onActivated: root.tab = 2
    }
    Shortcut {
        sequences: ["Ctrl+4"]
        onActivated: root.tab = 3
    }
    Shortcut {
        sequences: ["Ctrl+5"]
        onActivated: root.tab = 4
    }
    Shortcut {
        sequences: ["Ctrl+N"]
        onActivated: {
            root.model.newSession()
            root.tab = 0
        }
    }
    Shortcut {
        sequences: ["Ctrl+F"]
        onActivated: root.searchLibrary()
    }
    Shortcut {
        sequences: ["Esc"]
        enabled: root.model.isStreaming
        onActivated: root.model.stop()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Loader {
            id: content
            objectName: "tabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // A wide window keeps the screens in a centred column that reads well.
            Layout.maximumWidth: root.readableWidth
            Layout.alignment: Qt.AlignHCenter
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
            onChatRequested: root.tab = 0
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
