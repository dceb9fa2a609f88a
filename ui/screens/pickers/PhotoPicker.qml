import QtQuick
import Korva

// Picks pictures from disk, several at once, starting in the Pictures
// folder or where the last pick was made. Only the first `limit` pictures of
// one pick are handed over; `dropped` tells how many were left out.
Item {
    id: root

    property int limit: 5

    signal photosChosen(var urls, int dropped)

    readonly property alias dialog: dialog

    function open() { dialog.open() }

    // Also the way in for URLs from elsewhere (tests, a drop).
    function take(urls) {
        const chosen = Array.from(urls)
        PickerFolders.rememberPictures(chosen)
        root.photosChosen(chosen.slice(0, limit), Math.max(0, chosen.length - limit))
    }

    FileDialogOnDemand {
        id: dialog
        title: "选择图片"
        several: true
        currentFolder: PickerFolders.pictures
        nameFilters: ["图片 (*.png *.jpg *.jpeg *.gif *.webp *.heic *.heif *.bmp *.tif *.tiff)"]
        onChosen: urls => root.take(urls)
    }
}
