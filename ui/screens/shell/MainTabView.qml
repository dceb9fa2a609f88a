import QtQuick
import Korva

// The five tabs over one content area. A tab's screen is made when the tab
// is first shown and then kept, hidden while another tab is shown, so what
// was typed there (the chat's text and draft, a pasted paragraph, a scene)
// is still there on coming back.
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

    Item {
        id: content
        objectName: "tabContent"
        anchors.top: parent.top
        anchors.bottom: tabBar.top
        anchors.horizontalCenter: parent.horizontalCenter
        // A wide window keeps the screens in a centred column that reads well.
        width: Math.min(parent.width, root.readableWidth)

        // Any tab other than 0 to 3 is the settings screen.
        readonly property int shownIndex: root.tab >= 0 && root.tab <= 3 ? root.tab : 4
        // The screen on show.
        property Item item: null

        Repeater {
            id: screens
            // Screens by file, not by type: a screen's QML, and what it
            // imports, loads when its tab is first shown, not at start.
            model: [
                { file: "ChatView.qml", name: "chatView" },
                { file: "WriteView.qml", name: "writeView" },
                { file: "LibraryView.qml", name: "libraryView" },
                { file: "MoreView.qml", name: "moreView" },
                { file: "SettingsView.qml", name: "settingsView" }
            ]

            Loader {
                required property int index
                required property var modelData
                readonly property bool shown: index === content.shownIndex

                anchors.fill: parent
                visible: shown
                // A hidden screen would keep its keyboard focus (and take
                // Delete on the library list): it takes no input at all.
                enabled: shown
                active: false
                function show() {
                    if (!active) {
                        active = true
                        setSource(modelData.file, root.screenProperties(modelData.name))
                    }
                    content.item = item
                }
                // The library's "open in chat" switches to the chat tab. Its
                // type is not named here, so it is reached as a plain object.
                onLoaded: if (modelData.name === "libraryView") Object(item).chatRequested.connect(() => root.tab = 0)
                onShownChanged: if (shown) show()
                Component.onCompleted: if (shown) show()
            }
        }

        // Over every tab: a deletion can be taken back from anywhere.
        // Made while there is one to take back.
        Loader {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            z: 1
            active: Undo.offered
            sourceComponent: UndoBar {
                objectName: "undoBar"
            }
        }
    }

    Rectangle {
        id: tabBar
        objectName: "tabBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: tabRow.height + 8 + 4
        color: Theme.surface

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: Theme.line
        }

        // Tabs of equal width across the bar.
        Row {
            id: tabRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 8

            Repeater {
                model: root.tabs
                TabBarButton {
                    required property int index
                    required property var modelData
                    objectName: "tabButton" + index
                    width: tabRow.width / root.tabs.length
                    symbol: modelData.symbol
                    title: modelData.title
                    selected: root.tab === index
                    onClicked: root.tab = index
                }
            }
        }
    }

    // What a screen is made with, by its name.
    function screenProperties(name) {
        const properties = { objectName: name, model: root.model }
        if (name === "moreView")
            properties.selectHandler = providerId => root.chooseChannel(providerId)
        return properties
    }
}
