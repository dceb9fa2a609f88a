import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 480
    height: 860
    minimumWidth: 380
    minimumHeight: 600
    visible: true
    title: "Korva"
    color: "#0E0F13"
}
