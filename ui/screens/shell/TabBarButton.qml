import QtQuick
import QtQuick.Templates as T

// One tab of the main tab bar: symbol above title, accent when selected.
T.AbstractButton {
    id: control

    property string symbol
    property string title
    property bool selected: false

    readonly property color tint: selected ? Theme.accent : Theme.faint

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    focusPolicy: Qt.TabFocus
    Accessible.name: title

    background: null
    contentItem: Item {
        Column {
            id: column
            anchors.centerIn: parent
            spacing: 3

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: control.symbol
                size: 17
                color: control.tint
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: control.title
                color: control.tint
                font.pointSize: Theme.pt(10.5)
                font.weight: Font.Medium
            }
        }
    }
}
