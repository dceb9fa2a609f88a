import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The session list: every conversation of the app model, the current one in
// bold. A click makes a row current, a swipe (or Delete on the selected row)
// removes it, "+" starts a new one and "导出当前" writes the current one to
// the Documents folder.
Rectangle {
    id: root

    required property AppModel model
    property string title: "会话"
    // The outcome of the last export; shown while not empty.
    property string exportMessage: ""
    readonly property alias sessionList: list

    color: Theme.bg

    DocumentsExport {
        id: exporter
    }

    function exportCurrent() {
        exportMessage = exporter.exportCurrent(model)
    }

    function deleteRow(row) {
        if (row >= 0 && row < list.count)
            model.deleteAt([row])
    }

    Component.onCompleted: list.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "libraryHeader"
            Layout.fillWidth: true
            implicitHeight: headerRow.implicitHeight + 28
            color: Theme.surface

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.topMargin: 14
                anchors.bottomMargin: 14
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
            model: root.model.sessions
            // The selected row is the current conversation.
            currentIndex: root.model.currentIndex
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
                onOpened: root.model.currentIndex = index
                onDeleteRequested: root.deleteRow(index)
            }

            Keys.onUpPressed: root.model.currentIndex = Math.max(0, root.model.currentIndex - 1)
            Keys.onDownPressed: root.model.currentIndex = Math.min(count - 1, root.model.currentIndex + 1)
            Keys.onDeletePressed: root.deleteRow(root.model.currentIndex)
            onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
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
