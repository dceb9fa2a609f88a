import QtQuick
import Korva

// The small caption above a field or at the head of a panel.
Text {
    property real size: 11.5
    color: Theme.faint
    font.pointSize: Theme.pt(size)
    wrapMode: Text.Wrap
}
