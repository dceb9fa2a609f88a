import QtQuick
import QtQuick.Layouts
import Korva

// Figures side by side, each a title over its value, sharing the width
// equally, with thin upright lines between them. Each figure is found by
// the `name` it is given, and carries its `value`.
RowLayout {
    id: stats

    // [{ name, title, value }]
    property var entries: []
    property real separatorHeight: 26
    property real separatorMargin: 0
    property real valueSize: 14
    property real titleValueSpacing: 3

    spacing: 0

    // Counted, not listed: new figures change the cells' texts in place
    // instead of rebuilding the cells in the middle of a layout pass.
    Repeater {
        model: stats.entries.length

        RowLayout {
            id: cell
            required property int index
            readonly property var modelData: stats.entries[index] || ({ name: "", title: "", value: "" })

            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 0

            Rectangle {
                visible: cell.index > 0
                Layout.leftMargin: stats.separatorMargin
                Layout.rightMargin: stats.separatorMargin + 8
                implicitWidth: 1
                implicitHeight: stats.separatorHeight
                color: Theme.line
            }

            ColumnLayout {
                objectName: cell.modelData.name
                readonly property string value: String(cell.modelData.value)
                Layout.fillWidth: true
                spacing: stats.titleValueSpacing

                Text {
                    Layout.fillWidth: true
                    text: cell.modelData.title
                    color: Theme.faint
                    font.pointSize: Theme.pt(10.5)
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    text: String(cell.modelData.value)
                    color: Theme.ink
                    font.pixelSize: stats.valueSize
                    font.weight: Font.DemiBold
                    // A long figure shrinks a little before it is cut.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.floor(stats.valueSize * 0.7)
                    elide: Text.ElideRight
                }
            }
        }
    }
}
