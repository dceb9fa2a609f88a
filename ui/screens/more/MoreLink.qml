import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// One entry of the More list: symbol, title and description, and a chevron
// saying it opens a page.
AbstractButton {
    id: link

    property string symbol
    property string title
    property string description

    implicitHeight: row.implicitHeight + 28
    focusPolicy: Qt.TabFocus
    Accessible.name: title
    Accessible.description: description

    background: Rectangle {
        color: link.down ? Theme.surface2 : Theme.surface
        radius: Theme.radius
        border.width: link.visualFocus ? 2 : 0
        border.color: Theme.accent
    }

    contentItem: Item {}

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: icon.implicitHeight
            Layout.alignment: Qt.AlignVCenter
            SymbolIcon {
                id: icon
                anchors.centerIn: parent
                name: link.symbol
                size: 17
                color: Theme.accent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            Text {
                Layout.fillWidth: true
                text: link.title
                color: Theme.ink
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: link.description
                color: Theme.faint
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }

        SymbolIcon {
            Layout.alignment: Qt.AlignVCenter
            name: "chevron.right"
            size: 12
            weight: Font.DemiBold
            color: Theme.faint
        }
    }
}
