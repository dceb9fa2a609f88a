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

    AppRootView {
        objectName: "appRoot"
        anchors.fill: parent
    }
}
