import QtQuick
import QtQuick.Dialogs

// Picks pictures from disk and hands over their bytes one after another, in
// the order chosen. Only the first `limit` pictures of one pick are taken;
// `finished` tells how many were left out. Further picks while one is
// loading queue up behind it.
Item {
    id: root

    property int limit: 5
    readonly property bool loading: pending.length > 0

    signal photoLoaded(var bytes)
    signal photoFailed()
    // After the last picture of one pick.
    signal finished(int dropped)

    // { url, endsPick, dropped } per picture still to load.
    property var pending: []

    readonly property alias dialog: dialog

    function open() { dialog.open() }

    // Also the way in for URLs from elsewhere (tests, a drop).
    function take(urls) {
        const chosen = Array.from(urls)
        const taken = chosen.slice(0, limit)
        const dropped = chosen.length - taken.length
        if (taken.length === 0) {
            finished(dropped)
            return
        }
        const wasIdle = pending.length === 0
        pending = pending.concat(taken.map((url, i) => ({
            url: url,
            endsPick: i === taken.length - 1,
            dropped: dropped
        })))
        if (wasIdle)
            loadNext()
    }

    // The picture's bytes, or null when the file could not be read or is empty.
    function bytesOf(request) {
        try {
            const bytes = request.response
            return bytes && bytes.byteLength > 0 ? bytes : null
        } catch (error) {
            return null
        }
    }

    function loadNext() {
        if (pending.length === 0)
            return
        const item = pending[0]
        const request = new XMLHttpRequest()
        request.onreadystatechange = function() {
            if (request.readyState !== XMLHttpRequest.DONE)
                return
            const bytes = root.bytesOf(request)
            if (bytes)
                root.photoLoaded(bytes)
            else
                root.photoFailed()
            root.pending = root.pending.slice(1)
            if (item.endsPick)
                root.finished(item.dropped)
            root.loadNext()
        }
        request.open("GET", item.url)
        request.responseType = "arraybuffer"
        request.send()
    }

    FileDialog {
        id: dialog
        title: "选择图片"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["图片 (*.png *.jpg *.jpeg *.gif *.webp *.heic *.heif *.bmp *.tif *.tiff)"]
        onAccepted: root.take(selectedFiles)
    }
}
