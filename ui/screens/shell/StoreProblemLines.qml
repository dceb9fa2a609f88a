import QtQuick
import QtQuick.Layouts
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
        sourceComponent: ColumnLayout {
            spacing: 4

            Text {
                objectName: "saveProblemLine"
                Layout.fillWidth: true
                visible: root.model.saveProblem !== ""
                text: root.model.saveProblem
                color: Theme.danger
                font.pointSize: Theme.pt(12.5)
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                visible: root.model.storeNotice !== ""
                spacing: 8

                Text {
                    objectName: "storeNoticeLine"
                    Layout.fillWidth: true
                    text: root.model.storeNotice
                    color: Theme.dim
                    font.pointSize: Theme.pt(12.5)
                    wrapMode: Text.Wrap
                }

                ToolTextButton {
                    objectName: "storeNoticeDismiss"
                    title: "知道了"
                    onClicked: root.model.dismissStoreNotice()
                }
            }
        }
    }
}
