import QtQuick
import QtQuick.Controls.Basic

// The message field: grows from one to five lines, then scrolls. Enter
// breaks the line; Ctrl+Enter asks to send.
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

    background: Rectangle {
        color: Theme.surface2
        radius: 12
    }

    FontMetrics {
        id: metrics
        font: area.font
    }

    TextArea {
        id: area
        objectName: "chatInput"
        placeholderText: "写点什么…"
        placeholderTextColor: Theme.faint
        color: Theme.ink
        selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
        selectedTextColor: Theme.ink
        font.pixelSize: 15
        wrapMode: TextEdit.Wrap
        selectByMouse: true
        leftPadding: 14
        rightPadding: 14
        topPadding: 11
        bottomPadding: 11
        background: null

        Keys.onPressed: event => {
            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                    && (event.modifiers & Qt.ControlModifier)) {
                event.accepted = true
                field.submitRequested()
            }
        }
    }
}
