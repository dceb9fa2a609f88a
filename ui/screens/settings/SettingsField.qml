import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// A label over a settings field. Every keystroke goes out through `edited`;
// return asks for a save.
ColumnLayout {
    id: labelled

    property string label
    property string text
    readonly property alias field: input

    signal edited(string text)
    signal submitted()

    spacing: 5

    Text {
        Layout.fillWidth: true
        text: labelled.label
        color: Theme.faint
        font.pointSize: Theme.pt(11.5)
    }
    SettingsInput {
        id: input
        Layout.fillWidth: true
        text: labelled.text
        Accessible.name: labelled.label
        onTextEdited: labelled.edited(text)
        onAccepted: labelled.submitted()
    }
}
