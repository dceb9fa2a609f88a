pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// A label over a settings field. Every keystroke goes out through `edited`;
// return asks for a save. With `choices`, a button at the field's end drops
// them down; picking one fills the field and saves, and typing stays free.
ColumnLayout {
    id: labelled

    property string label
    property string text
    property var choices: []
    readonly property alias field: input
    readonly property alias choiceList: choicePopup

    signal edited(string text)
    signal submitted()

    function choose(choice) {
        input.text = choice
        labelled.edited(choice)
        labelled.submitted()
        choicePopup.close()
    }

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
        rightPadding: dropButton.visible ? dropButton.width + 4 : 10
        Accessible.name: labelled.label
        onTextEdited: labelled.edited(text)
        onAccepted: labelled.submitted()
        Keys.onDownPressed: event => {
            event.accepted = dropButton.visible
            if (dropButton.visible)
                choicePopup.open()
        }

        AbstractButton {
            id: dropButton
            objectName: "choicesButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 36
            visible: labelled.choices.length > 0
            focusPolicy: Qt.NoFocus
            Accessible.name: "可选的" + labelled.label
            background: Item {}
            contentItem: Text {
                text: "▾"
                color: dropButton.hovered || choicePopup.opened ? Theme.ink : Theme.dim
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: choicePopup.opened ? choicePopup.close() : choicePopup.open()
        }

        Popup {
            id: choicePopup
            objectName: "choicePopup"
            y: input.height + 4
            width: input.width
            height: Math.min(choiceView.contentHeight, 240) + topPadding + bottomPadding
            padding: 4
            onOpened: choiceView.forceActiveFocus()
            background: Rectangle {
                color: Theme.surface2
                radius: 10
                border.width: 1
                border.color: Theme.line
            }
            ListView {
                id: choiceView
                objectName: "choiceView"
                anchors.fill: parent
                clip: true
                model: labelled.choices
                currentIndex: Math.max(0, labelled.choices.indexOf(input.text))
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                Keys.onReturnPressed: labelled.choose(labelled.choices[currentIndex])
                Keys.onEnterPressed: labelled.choose(labelled.choices[currentIndex])
                delegate: ItemDelegate {
                    id: choiceRow
                    required property int index
                    required property string modelData
                    objectName: "choice" + index
                    width: ListView.view.width
                    padding: 8
                    leftPadding: 10
                    focusPolicy: Qt.NoFocus
                    background: Rectangle {
                        radius: 6
                        color: choiceRow.ListView.isCurrentItem || choiceRow.hovered
                               ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18) : "transparent"
                    }
                    contentItem: Text {
                        text: choiceRow.modelData
                        color: choiceRow.modelData === input.text ? Theme.accent : Theme.ink
                        font.pixelSize: 14
                        elide: Text.ElideRight
                    }
                    onClicked: labelled.choose(modelData)
                }
            }
        }
    }
}
