import QtQuick
import QtQuick.Dialogs

// Picks any files from disk, several at once.
Item {
    id: root

    signal filesChosen(var urls)

    readonly property alias dialog: dialog

    function open() { dialog.open() }

    FileDialog {
        id: dialog
        title: "选择文件"
        fileMode: FileDialog.OpenFiles
        onAccepted: root.filesChosen(Array.from(selectedFiles))
    }
}
