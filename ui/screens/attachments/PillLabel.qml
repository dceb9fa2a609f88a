import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A small capsule button: symbol and title in the dim colour.
AbstractButton {
    id: control

    property string symbol
    property string title

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 12
    opacity: down ? 0.7 : 1
    focusPolicy: Qt.TabFocus
    Accessible.name: title

    background: Rectangle {
        color: Theme.surface2
        radius: height / 2
    }
    contentItem: Item {}

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 5

        SymbolIcon {
            name: control.symbol
            size: 12
            color: Theme.dim
        }
        Text {
            text: control.title
            color: Theme.dim
            font.pixelSize: 12
        }
    }
}
