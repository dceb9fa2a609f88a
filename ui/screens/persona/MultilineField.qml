import QtQuick
import QtQuick.Controls.Basic
import Korva

// A multi-line editor of a fixed height on the second surface, with its
// placeholder in the faint colour while it is empty. Longer text scrolls.
Rectangle {
    id: box

    property alias text: area.text
    property string placeholder
    readonly property alias textArea: area
    property real fontSize: 14
    property real padding: 10

    implicitHeight: 100
    color: Theme.surface2
    radius: 10

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        TextArea {
            id: area
            color: Theme.ink
            placeholderTextColor: Theme.faint
            selectionColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
            selectedTextColor: Theme.ink
            font.pointSize: Theme.pt(box.fontSize)
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            padding: box.padding
            background: null

            // Wraps, unlike the style's own placeholder, and takes no clicks.
            Text {
                x: area.leftPadding
                y: area.topPadding
                width: area.width - area.leftPadding - area.rightPadding
                visible: area.text === "" && area.preeditText === ""
                text: box.placeholder
                color: Theme.faint
                font: area.font
                wrapMode: Text.Wrap
            }
        }
    }
}
