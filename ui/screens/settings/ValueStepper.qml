import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// "−" and "+" side by side: moves a whole number by `step` within
// `from`…`to`, stopping at either end.
Rectangle {
    id: stepper

    property int value
    property int from: 0
    property int to: 100
    property int step: 1

    signal stepped(int value)

    function decrease() {
        if (value > from)
            stepped(Math.max(from, Math.min(to, value - step)))
    }
    function increase() {
        if (value < to)
            stepped(Math.min(to, Math.max(from, value + step)))
    }

    implicitWidth: 94
    implicitHeight: 32
    radius: 8
    color: Theme.surface2

    component StepButton: AbstractButton {
        id: button
        property string glyph
        Layout.fillWidth: true
        Layout.fillHeight: true
        focusPolicy: Qt.TabFocus
        opacity: enabled ? (down ? 0.55 : 1) : 0.35
        Accessible.name: glyph
        background: Rectangle {
            color: "transparent"
            radius: 8
            border.width: button.visualFocus ? 2 : 0
            border.color: Theme.ink
        }
        contentItem: Text {
            text: button.glyph
            color: Theme.ink
            font.pixelSize: 18
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        StepButton {
            objectName: "stepDown"
            glyph: "−"
            enabled: stepper.value > stepper.from
            autoRepeat: true
            onClicked: stepper.decrease()
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.topMargin: 7
            Layout.bottomMargin: 7
            color: Theme.line
        }
        StepButton {
            objectName: "stepUp"
            glyph: "+"
            enabled: stepper.value < stepper.to
            autoRepeat: true
            onClicked: stepper.increase()
        }
    }
}
