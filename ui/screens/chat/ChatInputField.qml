import QtQuick
import QtQuick.Controls.Basic
import Korva

// The message field: grows from one to five lines, then scrolls. Enter
// breaks the line; Ctrl+Enter asks to send. While the text fits, the wheel
// goes on to what lies under the field.
FocusFrame {
    id: field

    property alias text: area.text
    readonly property alias textArea: area
    readonly property int maximumLines: 5

    signal submitRequested()

    readonly property real lineHeight: metrics.lineSpacing
    implicitWidth: area.implicitWidth
    implicitHeight: Math.min(area.implicitHeight,
                             maximumLines * lineHeight + area.topPadding + area.bottomPadding)
    radius: 12
    active: area.activeFocus

    FontMetrics {
        id: metrics
        font: area.font
    }

    TextScroller {
        anchors.fill: parent

        TextArea.flickable: EditorArea {
            id: area
            objectName: "chatInput"
            placeholderText: "写点什么…"
            font.pixelSize: 15
            leftPadding: 14
            rightPadding: 14
            topPadding: 11
            bottomPadding: 11

            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && (event.modifiers & Qt.ControlModifier)) {
                    event.accepted = true
                    field.submitRequested()
                }
            }
        }
    }
}
