import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The More screen's navigation bar: its title, inline, on the first page, and
// a back control once a page has been opened (the page then names itself).
Rectangle {
    id: bar

    property string title
    // The page to go back to; empty on the first page, where there is no back.
    property string backTitle: ""

    signal backRequested()

    implicitHeight: 48
    color: Theme.surface

    AbstractButton {
        id: back
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.backTitle !== ""
        implicitWidth: backRow.implicitWidth + 12
        implicitHeight: 36
        focusPolicy: Qt.TabFocus
        opacity: down ? 0.6 : 1
        Accessible.name: "返回"
        background: Rectangle {
            color: "transparent"
            radius: 8
            border.width: back.visualFocus ? 2 : 0
            border.color: Theme.ink
        }
        contentItem: Item {
            RowLayout {
                id: backRow
                anchors.centerIn: parent
                spacing: 2
                Text {
                    text: "‹"
                    color: Theme.accent
                    font.pixelSize: 24
                    Layout.topMargin: -3
                }
                Text {
                    text: bar.backTitle
                    color: Theme.accent
                    font.pixelSize: 15
                }
            }
        }
        onClicked: bar.backRequested()
    }

    Text {
        objectName: "navTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * (back.visible ? back.width + 16 : 16))
        text: bar.title
        color: Theme.ink
        font.pixelSize: 16
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.line
    }
}
