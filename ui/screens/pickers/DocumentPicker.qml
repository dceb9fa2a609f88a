import QtQuick
import Korva

// Picks any files from disk, several at once, starting in Documents or
// where the last pick was made.
Item {
    id: root

    signal filesChosen(var urls)

    readonly property alias dialog: dialog

    function open() { dialog.open() }

    // Also the way in for URLs from elsewhere (tests, a drop).
    function take(urls) {
        const chosen = Array.from(urls)
        PickerFolders.rememberDocuments(chosen)
        root.filesChosen(chosen)
    }

    FileDialogOnDemand {
        id: dialog
        title: "选择文件"
        several: true
        currentFolder: PickerFolders.documents
        onChosen: urls => root.take(urls)
    }
}
