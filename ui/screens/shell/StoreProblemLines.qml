import QtQuick
import Korva

// What went wrong with the stored files, in view until it is over: a save
// that failed (until a save succeeds) and damaged files that were kept
// aside (until "知道了"). The lines are made only while there is one.
Item {
    id: root

    required property AppModel model
    readonly property bool shown: model.saveProblem !== "" || model.storeNotice !== ""

    visible: shown
    implicitWidth: lines.implicitWidth
    implicitHeight: lines.implicitHeight

    Loader {
        id: lines
        width: parent.width
        active: root.shown
        sourceComponent: Column {
            spacing: 4

            Text {
                objectName: "saveProblemLine"
                width: parent.width
                visible: root.model.saveProblem !== ""
                text: root.model.saveProblem
                color: Theme.danger
                font.pointSize: Theme.pt(12.5)
                wrapMode: Text.Wrap
            }

            Item {
                width: parent.width
                height: Math.max(noticeLine.implicitHeight, dismiss.implicitHeight)
                visible: root.model.storeNotice !== ""

                Text {
                    id: noticeLine
                    objectName: "storeNoticeLine"
                    anchors.left: parent.left
                    anchors.right: dismiss.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.storeNotice
                    color: Theme.dim
                    font.pointSize: Theme.pt(12.5)
                    wrapMode: Text.Wrap
                }

                ToolTextButton {
                    id: dismiss
                    objectName: "storeNoticeDismiss"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    title: "知道了"
                    onClicked: root.model.dismissStoreNotice()
                }
            }
        }
    }
}
