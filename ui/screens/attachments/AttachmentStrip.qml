import QtQuick
import QtQuick.Controls.Basic

// A horizontal row of attachment chips. With `removable` each chip has a
// remove button that emits remove(id).
Flickable {
    id: strip

    // Attachment values, in order.
    property var attachments: []
    // The URL their relativePaths are relative to (the app folder).
    property url folder
    property bool removable: false

    signal remove(string attachmentId)

    implicitWidth: chips.implicitWidth
    implicitHeight: chips.implicitHeight + 4
    contentWidth: chips.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: chips
        y: 2
        spacing: 8

        Repeater {
            model: strip.attachments
            AttachmentChip {
                required property var modelData
                attachment: modelData
                folder: strip.folder
                removable: strip.removable
                onRemove: attachmentId => strip.remove(attachmentId)
            }
        }
    }
}
