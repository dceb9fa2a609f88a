import QtQuick
import QtQuick.Layouts

// Stands in for a tab whose screen is not there yet.
Rectangle {
    id: page
    property string title

    color: Theme.bg

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: page.title
            color: Theme.ink
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "这一页还在路上"
            color: Theme.dim
            font.pointSize: Theme.pt(13.5)
        }
    }
}
