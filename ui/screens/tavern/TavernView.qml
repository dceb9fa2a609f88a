import QtQuick
import Korva

// Stand-in until the screen is built; keeps the interface the More screen uses.
PlaceholderPage {
    required property AppModel model
    // Host callbacks; null when the screen runs on its own.
    property var startHandler: null      // function(systemText, userText)
    property var continueHandler: null   // function(text)
    title: "酒馆"
}
