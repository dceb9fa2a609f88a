import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// One chip per kind of channel, in the kinds' order; the chosen one is lit.
RowLayout {
    id: chips

    // The raw value of the chosen kind.
    property string kind
    property real fontSize: 12
    property real chipPaddingX: 11
    property real chipPaddingY: 5

    readonly property var kinds: [
        { kind: "openaiCompatible", label: "OpenAI 兼容" },
        { kind: "deepSeek", label: "DeepSeek" }
    ]

    spacing: 6

    Repeater {
        model: chips.kinds

        AbstractButton {
            id: chip
            required property var modelData
            readonly property bool selected: modelData.kind === chips.kind

            objectName: "kindChip_" + modelData.kind
            implicitWidth: chipLabel.implicitWidth + 2 * chips.chipPaddingX
            implicitHeight: chipLabel.implicitHeight + 2 * chips.chipPaddingY
            focusPolicy: Qt.TabFocus
            opacity: down ? 0.75 : 1
            Accessible.name: modelData.label

            background: Rectangle {
                color: chip.selected ? Theme.accent : Theme.surface2
                radius: height / 2
                border.width: chip.visualFocus ? 1 : 0
                border.color: Theme.ink
            }
            contentItem: Text {
                id: chipLabel
                text: chip.modelData.label
                color: chip.selected ? Theme.accentInk : Theme.dim
                font.pointSize: Theme.pt(chips.fontSize)
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: chips.kind = modelData.kind
        }
    }
}
