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

    readonly property bool usesIcon: available
    readonly property var entry: Symbols.table[name]
    readonly property real side: Math.round(size * 1.25)

    color: Theme.ink
    iconName: entry ? entry[0] : ""
    iconSize: side
    glyph: entry ? entry[1] : "■"
    glyphFont.pixelSize: size
    glyphFont.weight: weight
    implicitWidth: side
    implicitHeight: side
}
