import QtQuick
import QtQuick.Controls.Basic
import Korva

// An on/off switch tinted with the accent colour; the label, when given,
// stands in front of it.
Switch {
    id: control

    property real fontSize: 13
    property color labelColor: Theme.dim

    focusPolicy: Qt.TabFocus
    spacing: 8
    padding: 0
    implicitWidth: (text === "" ? indicator.implicitWidth : implicitContentWidth)
                   + leftPadding + rightPadding
    implicitHeight: Math.max(indicator.implicitHeight, text === "" ? 0 : implicitContentHeight)
                    + topPadding + bottomPadding

    indicator: Rectangle {
        x: control.text === "" ? control.leftPadding
                               : control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 44
        implicitHeight: 26
        radius: height / 2
        color: control.checked ? Theme.accent : Theme.surface2
        border.width: control.checked ? 0 : 1
        border.color: Theme.line
        opacity: control.enabled ? 1 : 0.4

        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            color: control.checked ? Theme.accentInk : Theme.dim
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }

    contentItem: Text {
        visible: control.text !== ""
        rightPadding: control.text === "" ? 0 : control.indicator.width + control.spacing
        text: control.text
        color: control.labelColor
        font.pointSize: Theme.pt(control.fontSize)
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    Accessible.name: text
}
