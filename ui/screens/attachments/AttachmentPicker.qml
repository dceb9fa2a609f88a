import QtQuick
import QtQuick.Templates as T
import Korva

// Collects pictures and files into the chat's attachment draft and shows
// what has been collected, with remove buttons.
Column {
    id: root

    required property AttachmentDraft draft
    readonly property alias photoDialog: photoPicker.dialog
    readonly property alias fileDialog: documentPicker.dialog

    spacing: 7

    Item {
        width: parent.width
        height: Math.max(pills.height, clearButton.visible ? clearButton.height : 0)

        Row {
            id: pills
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            PillLabel {
                objectName: "photoButton"
                symbol: "photo"
                title: "图片"
                onClicked: photoPicker.open()
            }
            PillLabel {
                objectName: "fileButton"
                symbol: "folder"
                title: "文件"
                onClicked: documentPicker.open()
            }
        }
        T.AbstractButton {
            id: clearButton
            objectName: "clearButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.draft.isEmpty
            implicitWidth: clearText.implicitWidth + 8
            implicitHeight: clearText.implicitHeight + 8
            Accessible.name: clearText.text
            background: Item {}
            contentItem: Text {
                id: clearText
                text: "清空"
                color: Theme.faint
                font.pointSize: Theme.pt(11.5)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.draft.clear()
        }
    }

    Text {
        objectName: "draftErrorText"
        width: parent.width
        visible: root.draft.errorText !== ""
        text: root.draft.errorText
        color: Theme.danger
        font.pointSize: Theme.pt(11.5)
        wrapMode: Text.Wrap
    }

    AttachmentStrip {
        objectName: "draftStrip"
        width: parent.width
        visible: !root.draft.isEmpty
        attachments: root.draft.items
        folder: root.draft.folder
        removable: true
        onRemove: attachmentId => root.draft.remove(attachmentId)
    }

    PhotoPicker {
        id: photoPicker
        visible: false
        onPhotosChosen: (urls, dropped) => {
            for (const url of urls) {
                if (!root.draft.addImageFile(url))
                    root.draft.note("有一张图片读不出来，已跳过")
            }
            if (dropped > 0)
                root.draft.note("一次最多选 5 张图片，只取了前 5 张")
        }
    }

    DocumentPicker {
        id: documentPicker
        visible: false
        // Each add sets or clears the error text, so it ends up telling
        // about the last file only.
        onFilesChosen: urls => urls.forEach(url => root.draft.addFile(url))
    }

    // As if picked with the dialogs; also the way in for tests.
    function takePhotos(urls) { photoPicker.take(urls) }
    function takeFiles(urls) { documentPicker.take(urls) }
}
