import QtQuick
import QtQuick.Dialogs

// Picks one character card or lorebook file (.json, .png) with the desktop's
// file picker. Not an item, so it takes no room where it is declared.
FileDialog {
    id: picker

    signal fileChosen(url url)

    objectName: "rolePlayPicker"
    fileMode: FileDialog.OpenFile
    nameFilters: ["角色卡与世界书 (*.json *.png)", "所有文件 (*)"]
    onAccepted: picker.fileChosen(picker.selectedFile)
}
