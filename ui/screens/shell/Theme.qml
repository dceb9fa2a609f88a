pragma Singleton
import QtQuick

// The app's fixed dark palette and shared metrics. Colours are given as
// their exact components; the hex form in comments is only the rounded look.
QtObject {
    readonly property color bg: Qt.rgba(0.043, 0.059, 0.086, 1)        // #0B0F16
    readonly property color surface: Qt.rgba(0.086, 0.110, 0.149, 1)   // #161C26
    readonly property color surface2: Qt.rgba(0.110, 0.141, 0.188, 1)  // #1C2430
    readonly property color line: Qt.rgba(1, 1, 1, 0.07)
    readonly property color ink: Qt.rgba(0.914, 0.929, 0.953, 1)       // #E9EDF3
    readonly property color dim: Qt.rgba(0.600, 0.639, 0.702, 1)       // #99A3B3
    readonly property color faint: Qt.rgba(0.427, 0.463, 0.522, 1)     // #6D7685
    readonly property color accent: Qt.rgba(0.353, 0.608, 0.988, 1)    // #5A9BFC
    readonly property color accentInk: Qt.rgba(0.043, 0.059, 0.086, 1) // #0B0F16
    readonly property color danger: Qt.rgba(0.937, 0.451, 0.451, 1)    // #EF7373
    readonly property color ok: Qt.rgba(0.243, 0.812, 0.557, 1)        // #3ECF8E

    // Cards and bubbles.
    readonly property real radius: 14

    // One point of the design is one device-independent pixel. Whole sizes go
    // to font.pixelSize; pixelSize takes only integers, so half sizes such as
    // 11.5 go to font.pointSize through pt().
    // Held untyped: Qt 6.4's type description of Qt.application lacks its
    // "screens".
    readonly property var application: Qt.application
    readonly property var screens: application ? application.screens : []
    readonly property real logicalDpi: screens.length > 0 ? screens[0].logicalPixelDensity * 25.4 : 96
    function pt(pixels) { return pixels * 72 / logicalDpi }

    // Set on the application in main(); named here for the few places that
    // need a family of their own.
    readonly property string fontFamily: "Noto Sans CJK SC"
    readonly property string monoFontFamily: "Noto Sans Mono CJK SC"
    // Masked keys: a narrow "•" (see configureApplication()).
    readonly property string keyFontFamily: "DejaVu Sans"
}
