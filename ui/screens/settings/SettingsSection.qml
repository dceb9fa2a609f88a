import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// One card of the settings screen: a small title over its rows.
Pane {
    id: section

    property string title
    default property alias rows: column.data

    padding: 16
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radius
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: section.title
            color: Theme.faint
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
