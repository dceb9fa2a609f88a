import QtQuick
import QtQuick.Layouts
import Korva

// One day of the usage screen: its label, requests and tokens, and a bar
// against the busiest day (a short stub for a tiny but real share).
ColumnLayout {
    id: row

    required property int index
    required property string key
    required property string label
    required property var requests
    required property var totalTokens
    required property string tokensText
    required property real fraction

    readonly property bool idle: Number(requests) === 0
    readonly property alias barWidth: fill.width
    readonly property alias trackWidth: track.width

    objectName: "dayRow_" + index
    spacing: 0

    Rectangle {
        visible: row.index > 0
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.line
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 7
        Layout.bottomMargin: 7
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "dayLabel"
                Layout.preferredWidth: 58
                text: row.label
                color: row.idle ? Theme.faint : Theme.ink
                font.pointSize: Theme.pt(13.5)
                font.weight: row.idle ? Font.Normal : Font.Medium
                elide: Text.ElideRight
            }
            Text {
                objectName: "dayRequests"
                Layout.preferredWidth: 52
                text: row.requests + " 次"
                color: Theme.dim
                font.pixelSize: 12
                elide: Text.ElideRight
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "dayTokens"
                text: row.tokensText + " tokens"
                color: Number(row.totalTokens) === 0 ? Theme.faint : Theme.ink
                font.pixelSize: 12
                font.family: Theme.monoFontFamily
            }
        }

        Rectangle {
            id: track
            Layout.fillWidth: true
            implicitHeight: 5
            radius: height / 2
            color: Theme.surface2

            Rectangle {
                id: fill
                objectName: "barFill"
                height: parent.height
                radius: height / 2
                width: row.fraction > 0 ? Math.max(3, track.width * row.fraction) : 0
                color: Theme.accent
                opacity: 0.85
            }
        }
    }
}
