pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The session list: every conversation of the app model, the current one in
// bold. The search field narrows the list to the conversations whose title
// or messages hold its text, each with the line that holds it. A click makes
// a row current, a swipe (or Delete on the selected row) removes it, "+"
// starts a new one and "导出当前" writes the current one to the Documents
// folder.
Rectangle {
    id: root

    required property AppModel model
    property string title: "会话"
    // The outcome of the last export; shown while not empty.
    property string exportMessage: ""

    // A conversation was opened to be read in the chat tab.
    signal chatRequested()
    readonly property alias sessionList: list
    readonly property alias searchField: searchField

    color: Theme.bg

    DocumentsExport {
        id: exporter
    }

    function exportCurrent() {
        exportMessage = exporter.exportCurrent(model)
    }

    // `row` is a position in the app model's list; `title` names it on the
    // undo bar, from which the deletion can be taken back.
    function deleteRow(row, title) {
        if (row < 0 || row >= model.sessionCount)
            return
        const app = model
        const named = title !== undefined ? title : (row === app.currentIndex ? app.currentTitle : "")
        app.deleteAt([row])
        Undo.offer(named, () => app.undoDelete(), app)
    }

    // Moves the current conversation by `step` rows of the list as shown.
    function stepCurrent(step) {
        const row = Math.max(0, Math.min(list.count - 1, search.currentRow < 0 ? 0 : search.currentRow + step))
        const source = search.sourceRow(row)
        if (source >= 0)
            model.currentIndex = source
    }

    // Makes the conversation at `row` of the list as shown current and asks
    // for the chat tab (double-click, Enter).
    function openRow(row) {
        const source = search.sourceRow(row)
        if (source < 0)
            return
        model.currentIndex = source
        root.chatRequested()
    }

    // Puts the keyboard into the search field with its text selected.
    function focusSearch() {
        searchField.forceActiveFocus()
        searchField.selectAll()
    }

    SessionSearchModel {
        id: search
        appModel: root.model
        query: searchField.text
    }

    Component.onCompleted: list.forceActiveFocus()
    // Also when the tab is shown again (it is enabled only after this).
    onVisibleChanged: if (visible) focusSoon.restart()
    // On the next turn of the event loop, once the screen takes input again.
    Timer {
        id: focusSoon
        interval: 0
        // Unless the search field was asked for meanwhile (Ctrl+F).
        onTriggered: if (!searchField.activeFocus) list.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "libraryHeader"
            Layout.fillWidth: true
            implicitHeight: headerColumn.implicitHeight + 28
            color: Theme.surface

            ColumnLayout {
                id: headerColumn
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 14
                anchors.bottomMargin: 14
                spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 14

                Text {
                    text: root.title
                    color: Theme.ink
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
                Item { Layout.fillWidth: true }

                AbstractButton {
                    id: exportButton
                    objectName: "exportButton"
                    implicitWidth: exportLabel.implicitWidth + 8
                    implicitHeight: exportLabel.implicitHeight + 8
                    focusPolicy: Qt.TabFocus
                    opacity: down ? 0.6 : 1
                    Accessible.name: exportLabel.text
                    background: Item {}
                    contentItem: Text {
                        id: exportLabel
                        text: "导出当前"
                        color: Theme.accent
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: root.exportCurrent()
                }

                AbstractButton {
                    objectName: "newSessionButton"
                    implicitWidth: plus.implicitWidth + 8
                    implicitHeight: plus.implicitHeight + 8
                    focusPolicy: Qt.TabFocus
                    opacity: down ? 0.6 : 1
                    Accessible.name: "新会话"
                    background: Item {}
                    contentItem: Item {
                        SymbolIcon {
                            id: plus
                            anchors.centerIn: parent
                            name: "plus"
                            size: 15
                            weight: Font.DemiBold
                            color: Theme.accent
                        }
                    }
                    onClicked: {
                        root.model.newSession()
                        list.positionViewAtBeginning()
                    }
                }
            }

            LineField {
                id: searchField
                objectName: "searchField"
                Layout.fillWidth: true
                placeholderText: "搜索标题和内容（Ctrl+F）"
                inputMethodHints: Qt.ImhNoPredictiveText
                Accessible.name: "搜索会话"
                // Esc empties the field first, then gives the keys back to the list.
                Keys.onEscapePressed: event => {
                    if (text !== "")
                        clear()
                    else
                        list.forceActiveFocus()
                }
                Keys.onDownPressed: list.forceActiveFocus()
                // Enter opens the selected match, or the first one.
                Keys.onReturnPressed: root.openRow(Math.max(0, search.currentRow))
                Keys.onEnterPressed: root.openRow(Math.max(0, search.currentRow))
            }
            }
        }

        StoreProblemLines {
            Layout.fillWidth: true
            Layout.margins: 12
            model: root.model
        }

        ListView {
            id: list
            objectName: "sessionList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: search
            highlightFollowsCurrentItem: false
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true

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

            delegate: SessionRow {
                width: list.width
                focused: list.activeFocus
                onOpened: root.model.currentIndex = sourceRow
                onDoubleClicked: root.openRow(index)
                onDeleteRequested: root.deleteRow(sourceRow, title)
            }

            Keys.onReturnPressed: root.openRow(search.currentRow)
            Keys.onEnterPressed: root.openRow(search.currentRow)
            Keys.onUpPressed: root.stepCurrent(-1)
            Keys.onDownPressed: root.stepCurrent(1)
            // Only a conversation the list shows can be deleted by key.
            Keys.onDeletePressed: {
                if (search.currentRow >= 0) {
                    const shown = list.itemAtIndex(search.currentRow)
                    root.deleteRow(search.sourceRow(search.currentRow),
                                   shown ? shown.title : root.model.currentTitle)
                }
            }
            // The current conversation's row stays in sight; after the
            // list has taken in the change that moved it.
            function revealCurrent() {
                if (search.currentRow >= 0)
                    positionViewAtIndex(search.currentRow, ListView.Contain)
            }
            Connections {
                target: search
                function onCurrentRowChanged() { revealSoon.restart() }
            }
            Timer {
                id: revealSoon
                interval: 0
                onTriggered: list.revealCurrent()
            }
        }

        Text {
            objectName: "noMatch"
            Layout.fillWidth: true
            Layout.margins: 16
            visible: list.count === 0 && search.query.trim() !== ""
            text: "没有标题或内容含「" + search.query.trim() + "」的会话"
            color: Theme.dim
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "exportMessage"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 6
            Layout.bottomMargin: 8
            visible: root.exportMessage !== ""
            text: root.exportMessage
            color: Theme.dim
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
