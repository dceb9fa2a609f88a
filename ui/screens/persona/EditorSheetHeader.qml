import QtQuick
import QtQuick.Layouts
import Korva

// The top bar of an editor sheet: "取消", the title, "保存".
Rectangle {
    id: header

    property string title

    signal cancelClicked()
    signal saveClicked()

    implicitHeight: row.implicitHeight + 28
    color: Theme.surface
    radius: Theme.radius

    // Only the top corners are rounded.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.radius
        color: Theme.surface
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8

        LinkButton {
            objectName: "cancelButton"
            title: "取消"
            tint: Theme.dim
            onClicked: header.cancelClicked()
        }
        Text {
            objectName: "sheetTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: header.title
            color: Theme.ink
            font.pointSize: Theme.pt(15)
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        LinkButton {
            objectName: "saveButton"
            title: "保存"
            onClicked: header.saveClicked()
        }
    }
}
