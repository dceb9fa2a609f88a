import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korva

// The scrolling body of a tool screen: full-width cards, 14 apart, inside a
// 16-point margin.
Flickable {
    id: flick

    default property alias content: column.data
    property alias spacing: column.spacing

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: flick.width - 32
        spacing: 14
    }

    ScrollBar.vertical: ScrollBar {
        id: scrollBar
        policy: ScrollBar.AsNeeded
        contentItem: Rectangle {
            implicitWidth: 4
            radius: 2
            color: Theme.faint
            opacity: scrollBar.size < 1 && (scrollBar.active || scrollBar.hovered) ? 0.7 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
    }
}
