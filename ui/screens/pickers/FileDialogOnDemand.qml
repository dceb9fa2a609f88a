import QtQuick
import Korva

// The desktop's file dialog, made when it is first opened: screens that
// never pick a file start without Qt Quick Dialogs. Not an item, so it takes
// no room where it is declared; the dialog finds its window through it.
QtObject {
    id: root

    property string title
    // Several files at once, or one.
    property bool several: false
    property var nameFilters: []
    property url currentFolder
    // The dialog once it has been opened; null before.
    property var dialog: null

    signal chosen(var urls)

    function open() {
        // By address, not by type: naming the type here would load its
        // imports with this file.
        if (!dialog)
            dialog = Qt.createComponent("DesktopFileDialog.qml").createObject(root, { picker: root })
        dialog.open()
    }
}
