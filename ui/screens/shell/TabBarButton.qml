import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One tab of the main tab bar: symbol above title, accent when selected.
AbstractButton {
    id: control

    property string symbol
    property string title
    property bool selected: false

    readonly property color tint: selected ? Theme.accent : Theme.faint

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight
    focusPolicy: Qt.TabFocus
    Accessible.name: title

    contentItem: Item {}
    background: Item {}

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: 3

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: control.symbol
            size: 17
            color: control.tint
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: control.title
            color: control.tint
            font.pointSize: Theme.pt(10.5)
            font.weight: Font.Medium
        }
    }
}
