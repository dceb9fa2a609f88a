import QtQuick
import QtQuick.Controls.Basic

// A horizontal row of attachment chips. With `removable` each chip has a
// remove button that emits remove(id).
Flickable {
    id: strip

    // Maps of { id, kind, fileName, displaySize, url }, in order.
    property var attachments: []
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
                removable: strip.removable
                onRemove: attachmentId => strip.remove(attachmentId)
            }
        }
    }
}
