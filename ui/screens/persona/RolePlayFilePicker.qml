import QtQuick
import Korva

// Picks one character card or lorebook file (.json, .png) with the desktop's
// file picker.
FileDialogOnDemand {
    id: picker

    signal fileChosen(url url)

    objectName: "rolePlayPicker"
    nameFilters: ["角色卡与世界书 (*.json *.png)", "所有文件 (*)"]
    onChosen: urls => picker.fileChosen(urls[0])
}
