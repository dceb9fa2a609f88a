import QtQuick
import QtQuick.Controls.Basic
import Korva

// The app's one window: phone-like when it opens, freely resizable.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 480
    height: 860
    minimumWidth: 380
    minimumHeight: 600
    visible: true
    title: "Korva"
    color: Theme.bg
    // Controls without colours of their own, Qt's built-in file dialog
    // among them, draw in the app's dark palette.
    palette.window: Theme.bg
    palette.windowText: Theme.ink
    palette.base: Theme.surface
    palette.alternateBase: Theme.surface2
    palette.text: Theme.ink
    palette.button: Theme.surface2
    palette.buttonText: Theme.ink
    palette.brightText: Theme.ink
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.accentInk
    palette.placeholderText: Theme.faint
    palette.light: Theme.surface2
    palette.midlight: Theme.surface2
    palette.mid: Theme.faint
    palette.dark: Theme.bg
    palette.shadow: Theme.bg
    palette.toolTipBase: Theme.surface2
    palette.toolTipText: Theme.ink
    palette.link: Theme.accent

    Shortcut {
        sequences: ["Ctrl+Q"]
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }

    AppRootView {
        objectName: "appRoot"
        anchors.fill: parent
    }
}
