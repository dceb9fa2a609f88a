import QtQuick
import QtQuick.Dialogs
import Korva

// The dialog a FileDialogOnDemand makes, following its settings.
FileDialog {
    required property FileDialogOnDemand picker

    title: picker.title
    fileMode: picker.several ? FileDialog.OpenFiles : FileDialog.OpenFile
    nameFilters: picker.nameFilters
    currentFolder: picker.currentFolder
    onAccepted: picker.chosen(selectedFiles)
}
