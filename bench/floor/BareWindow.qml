import QtQuick
import QtQuick.Controls.Basic

// One CJK label, a button and a text area: what a first frame of a Chinese
// writing window holds at the least.
ApplicationWindow {
    width: 480
    height: 860
    visible: true
    title: "Korva"

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Label {
            text: "秋天的第一场雨"
        }
        Button {
            text: "发送"
        }
        TextArea {
            width: parent.width
            placeholderText: "输入内容"
        }
    }
}
