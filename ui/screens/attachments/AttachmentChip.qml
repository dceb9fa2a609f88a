import QtQuick
import QtQuick.Templates as T

// One attachment: a preview square, the name and size, and optionally a
// remove button.
Rectangle {
    id: chip

    // An attachment value: id, kind, fileName, displaySize, relativePath.
    required property var attachment
    // The URL the attachment's relativePath is relative to.
    property url folder
    property bool removable: false

    signal remove(string attachmentId)

    readonly property bool isImage: attachment.kind === "image"
    readonly property bool showsThumbnail: isImage && thumbnail.status === Image.Ready

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 12
    color: Theme.surface2
    radius: 10

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 7

        Item {
            id: preview
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40

            Image {
                id: thumbnail
                anchors.fill: parent
                source: chip.isImage ? chip.folder + chip.attachment.relativePath : ""
                sourceSize.width: 80
                sourceSize.height: 80
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                cache: false
                visible: chip.showsThumbnail
            }

            // Rounds the thumbnail's corners by covering them in the chip colour.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -6
                radius: 12
                color: "transparent"
                border.width: 6
                border.color: Theme.surface2
                visible: chip.showsThumbnail
            }

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: Theme.surface2
                visible: !chip.showsThumbnail

                SymbolIcon {
                    objectName: "previewSymbol"
                    anchors.centerIn: parent
                    name: chip.isImage ? "photo" : "doc"
                    size: 15
                    color: Theme.accent
                }
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                objectName: "nameText"
                width: Math.min(implicitWidth, 130)
                text: chip.attachment.fileName
                color: Theme.ink
                font.pixelSize: 12
                font.weight: Font.Medium
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            Text {
                objectName: "sizeText"
                text: chip.attachment.displaySize
                color: Theme.faint
                font.pointSize: Theme.pt(10.5)
            }
        }

        T.AbstractButton {
            objectName: "removeButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.removable
            implicitWidth: 22
            implicitHeight: 22
            Accessible.name: "移除"
            contentItem: SymbolIcon {
                name: "xmark.circle.fill"
                size: 13
                color: Theme.faint
            }
            background: Item {}
            onClicked: chip.remove(chip.attachment.id)
        }
    }
}
