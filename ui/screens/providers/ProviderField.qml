import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// A small label over a single-line field on the second surface colour.
ColumnLayout {
    id: field

    property string label
    property alias text: input.text
    property alias placeholder: input.placeholderText
    property alias input: input
    property real fieldPadding: 9
    property real fontSize: 13.5

    signal accepted()

    Layout.fillWidth: true
    spacing: 5

    Text {
        text: field.label
        color: Theme.faint
        font.pixelSize: 11
    }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        padding: field.fieldPadding
        color: Theme.ink
        placeholderTextColor: Theme.faint
        selectionColor: Theme.accent
        selectedTextColor: Theme.accentInk
        font.pointSize: Theme.pt(field.fontSize)
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        selectByMouse: true
        onAccepted: field.accepted()
        background: Rectangle {
            color: Theme.surface2
            radius: 9
            border.width: input.activeFocus ? 1 : 0
            border.color: Theme.accent
        }
    }
}
