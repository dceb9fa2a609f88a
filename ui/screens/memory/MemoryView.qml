import QtQuick
import Korva

// Stand-in until the screen is built; keeps the interface the More screen uses.
PlaceholderPage {
    required property AppModel model

    title: "记忆"
}
