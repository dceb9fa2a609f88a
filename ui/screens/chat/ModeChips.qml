import QtQuick
import QtQuick.Templates as T

// One chip per writing mode; the current conversation's mode is highlighted.
Row {
    id: chips

    // The raw value of the selected mode.
    property string selectedMode

    signal modeChosen(string mode)

    // In the order of the modes' cases.
    readonly property var modes: [
        { mode: "normal", label: "普通" },
        { mode: "expert", label: "专家" },
        { mode: "deep", label: "深度思考" },
        { mode: "search", label: "智能搜索" }
    ]

    spacing: 6

    Repeater {
        model: chips.modes

        T.AbstractButton {
            id: chip
            required property var modelData
            readonly property bool selected: modelData.mode === chips.selectedMode

            objectName: "modeChip_" + modelData.mode
            implicitWidth: chipLabel.implicitWidth + 22
            implicitHeight: chipLabel.implicitHeight + 10
            focusPolicy: Qt.TabFocus
            opacity: down ? 0.75 : 1
            Accessible.name: modelData.label

            background: Rectangle {
                color: chip.selected ? Theme.accent : Theme.surface2
                radius: height / 2
            }
            contentItem: Text {
                id: chipLabel
                text: chip.modelData.label
                color: chip.selected ? Theme.accentInk : Theme.dim
                font.pixelSize: 12
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: chips.modeChosen(modelData.mode)
        }
    }
}
