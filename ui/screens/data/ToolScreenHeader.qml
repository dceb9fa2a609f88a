import QtQuick
import QtQuick.Layouts
import Korva

// The header of a tool screen: its name and a short note on one baseline,
// a spinner in place of the note while busy, and room for trailing controls.
Rectangle {
    id: header

    property string title
    property string note
    property bool busy: false
    default property alias trailing: trailingRow.data

    implicitHeight: row.implicitHeight + 28
    color: Theme.surface

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        spacing: 8

        Text {
            objectName: "headerTitle"
            Layout.alignment: Qt.AlignBaseline
            text: header.title
            color: Theme.ink
            font.pixelSize: 20
            font.weight: Font.Bold
        }
        Text {
            objectName: "headerNote"
            Layout.alignment: Qt.AlignBaseline
            visible: !header.busy && text !== ""
            text: header.note
            color: Theme.faint
            font.pointSize: Theme.pt(11.5)
        }
        Spinner {
            objectName: "headerSpinner"
            Layout.alignment: Qt.AlignVCenter
            visible: header.busy
            scale: 0.75
            color: Theme.dim
        }
        Item { Layout.fillWidth: true }
        Row {
            id: trailingRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 8
        }
    }
}
