import QtQuick
import QtQuick.Controls.Basic
import Korva

// A multi-line editor of a fixed height on the second surface, with its
// placeholder in the faint colour while it is empty. Longer text scrolls;
// while the text fits, the wheel scrolls the page around it.
FocusFrame {
    id: box

    property alias text: area.text
    property string placeholder
    readonly property alias textArea: area
    property real fontSize: 14
    property real padding: 10

    implicitHeight: 100
    radius: 10
    active: area.activeFocus

    TextScroller {
        anchors.fill: parent

        TextArea.flickable: EditorArea {
            id: area
            font.pointSize: Theme.pt(box.fontSize)
            padding: box.padding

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
