import QtQuick
import QtQuick.Layouts
import Korva

// A card of a tool screen: a leading-aligned column on a rounded surface.
Rectangle {
    id: card

    default property alias content: column.data
    property alias spacing: column.spacing
    property real padding: 16

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * padding
    color: Theme.surface
    radius: Theme.radius

    ColumnLayout {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 10
    }
}
