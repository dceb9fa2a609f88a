import QtQuick
import QtQuick.Templates as T

// A small capsule button: symbol and title in the dim colour.
T.AbstractButton {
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

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: 12
            color: Theme.dim
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.title
            color: Theme.dim
            font.pixelSize: 12
        }
    }
}
