import QtQuick
import QtQuick.Controls.Basic
import Korva

// The message field: grows from one to five lines, then scrolls. Enter
// breaks the line; Ctrl+Enter asks to send. While the text fits, the wheel
// goes on to what lies under the field.
ScrollView {
    id: field

    property alias text: area.text
    readonly property alias textArea: area
    readonly property int maximumLines: 5

    signal submitRequested()

    readonly property real lineHeight: metrics.lineSpacing
    implicitHeight: Math.min(area.implicitHeight,
                             maximumLines * lineHeight + area.topPadding + area.bottomPadding)
    contentWidth: availableWidth
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    // A scroll view keeps every wheel turn it is enabled for, even with
    // nothing to scroll; while the text fits, what lies under it gets them.
    wheelEnabled: contentHeight > availableHeight

    background: FocusFrame {
        radius: 12
        active: area.activeFocus
    }

    Binding {
        target: field.contentItem
        property: "interactive"
        value: field.contentHeight > field.availableHeight
    }

    FontMetrics {
        id: metrics
        font: area.font
    }

    EditorArea {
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
