import QtQuick
import Korva

// A symbol named as on the system the app was designed for (for example
// "bubble.left.and.bubble.right"), drawn with the closest icon of the Breeze
// theme and tinted. When the theme lacks the icon a text glyph stands in, so
// a symbol never silently disappears.
ThemeIcon {
    id: root

    property string name
    // The symbol's size in points, as a font size would give it.
    property real size: 15
    property int weight: Font.Medium

    readonly property string glyph: entry ? entry[1] : "■"
    readonly property bool usesIcon: available
    // The stand-in is made only when the icon is missing, decided once this
    // whole item is complete (before, the icon's name may not be set yet):
    // several glyphs are missing from the CJK face, and laying one out, even
    // hidden, makes Qt load a fallback font at every start.
    property bool iconTried: false
    Component.onCompleted: iconTried = true

    readonly property var entry: Symbols.table[name]
    readonly property real side: Math.round(size * 1.25)

    color: Theme.ink
    iconName: entry ? entry[0] : ""
    iconSize: side
    implicitWidth: side
    implicitHeight: side

    Loader {
        anchors.centerIn: parent
        active: root.iconTried && !root.usesIcon
        sourceComponent: Text {
            text: root.glyph
            color: root.color
            font.pixelSize: root.size
            font.weight: root.weight
        }
    }
}
