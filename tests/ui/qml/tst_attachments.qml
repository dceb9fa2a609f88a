import QtQuick
import QtTest
import "../qml-shared"
import Korva

// The attachment strip's chips and the picker feeding the draft.
Item {
    id: root
    width: 480
    height: 400

    Component {
        id: stripComponent
        AttachmentStrip {
            width: 460
        }
    }

    Component {
        id: pickerComponent
        AttachmentPicker {
            width: 460
            draft: AttachmentDraft {}
        }
    }

    ScreenTestCase {
        name: "Attachments"
        when: windowShown

        function chipsOf(strip) {
            const row = strip.contentItem.children[0]
            const chips = []
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].attachment !== undefined)
                    chips.push(row.children[i])
            return chips
        }

        // An attachment whose copy lies at relativePath under the strip's folder.
        function sample(id, kind, name, relativePath) {
            return { id: id, kind: kind, fileName: name, displaySize: "12 KB", relativePath: relativePath }
        }

        function test_removeButtons_data() {
            return [
                { tag: "with remove", removable: true },
                { tag: "without remove", removable: false }
            ]
        }

        function test_removeButtons(data) {
            const strip = createTemporaryObject(stripComponent, root, {
                removable: data.removable,
                attachments: [sample("A", "file", "一.txt", ""), sample("B", "file", "二.txt", "")]
            })
            waitForRendering(strip)
            const removed = []
            strip.remove.connect(id => removed.push(id))
            const chips = chipsOf(strip)
            compare(chips.length, 2)
            const button = findChild(chips[1], "removeButton")
            compare(button.visible, data.removable)
            if (data.removable) {
                mouseClick(button)
                compare(removed, ["B"])
            }
        }

        function test_previewSymbols() {
            const picture = String(backend.writePicture("在.png"))
            const strip = createTemporaryObject(stripComponent, root, {
                folder: picture.slice(0, picture.lastIndexOf("/") + 1),
                attachments: [
                    sample("P", "image", "在.png", "在.png"),
                    sample("M", "image", "不在.png", "missing/不在.png"),
                    sample("F", "file", "一份很长很长很长很长很长很长很长很长的文件名.txt", "")
                ]
            })
            const chips = chipsOf(strip)
            tryVerify(() => chips[0].showsThumbnail, 5000)
            verify(!findChild(chips[0], "previewSymbol").visible)
            tryVerify(() => findChild(chips[1], "previewSymbol").visible, 5000)
            compare(findChild(chips[1], "previewSymbol").name, "photo")
            compare(findChild(chips[2], "previewSymbol").name, "doc")
            // Names stay on one line, at most 130 points wide.
            verify(findChild(chips[2], "nameText").width <= 130)
            compare(findChild(chips[1], "sizeText").text, "12 KB")
        }

        function test_photoPickTakesAtMostFive() {
            const picker = createTemporaryObject(pickerComponent, root)
            const urls = []
            for (let i = 0; i < 6; ++i)
                urls.push(backend.writePicture("图" + i + ".png"))
            picker.takePhotos(urls)
            compare(picker.draft.count, 5)
            compare(picker.draft.errorText, "一次最多选 5 张图片，只取了前 5 张")
            verify(findChild(picker, "draftErrorText").visible)
            compare(chipsOf(findChild(picker, "draftStrip")).length, 5)
            for (const item of picker.draft.items)
                compare(item.kind, "image")
        }

        function test_unreadablePhotoIsSkipped() {
            const picker = createTemporaryObject(pickerComponent, root)
            picker.takePhotos([backend.writePicture("一.png"), backend.missingFile("二.png"),
                               backend.writePicture("三.png")])
            compare(picker.draft.count, 2)
            // The third picture's success cleared the notice of the second.
            compare(picker.draft.errorText, "")

            picker.takePhotos([backend.writePicture("四.png"), backend.missingFile("五.png")])
            compare(picker.draft.count, 3)
            compare(picker.draft.errorText, "有一张图片读不出来，已跳过")
        }

        function test_filesAndClear() {
            const picker = createTemporaryObject(pickerComponent, root)
            const clear = findChild(picker, "clearButton")
            verify(!clear.visible)
            verify(!findChild(picker, "draftStrip").visible)
            picker.takeFiles([backend.writeTextFile("甲.txt", "甲"), backend.missingFile("乙.txt")])
            compare(picker.draft.count, 1)
            verify(picker.draft.errorText !== "")
            picker.takeFiles([backend.missingFile("丙.txt"), backend.writeTextFile("丁.txt", "丁")])
            compare(picker.draft.count, 2)
            compare(picker.draft.errorText, "")
            verify(clear.visible)
            waitForRendering(picker)
            const strip = findChild(picker, "draftStrip")
            const chips = chipsOf(strip)
            compare(chips.length, 2)
            verify(findChild(chips[0], "removeButton").visible)

            const copies = backend.draftCopyCount()
            mouseClick(findChild(chips[0], "removeButton"))
            compare(picker.draft.count, 1)
            compare(picker.draft.items[0].fileName, "丁.txt")
            compare(backend.draftCopyCount(), copies - 1)

            picker.draft.note("提示")
            waitForRendering(picker)
            mouseClick(clear)
            compare(picker.draft.count, 0)
            compare(picker.draft.errorText, "")
            verify(!clear.visible)
            verify(!findChild(picker, "draftErrorText").visible)
            compare(backend.draftCopyCount(), copies - 2)
        }

        // Each picker starts where its own last pick was made.
        function test_pickersStartAtTheLastPick() {
            const picker = createTemporaryObject(pickerComponent, root)
            const folderOf = url => String(url).replace(/\/[^/]*$/, "")
            compare(picker.photoDialog.currentFolder, PickerFolders.pictures)
            compare(picker.fileDialog.currentFolder, PickerFolders.documents)

            const documentsBefore = String(PickerFolders.documents)
            const photo = backend.missingFile("照片.png")
            picker.takePhotos([photo])
            compare(String(picker.photoDialog.currentFolder), folderOf(photo))
            compare(String(picker.fileDialog.currentFolder), documentsBefore)

            const file = backend.writeTextFile("提纲.txt", "一、开头")
            picker.takeFiles([file])
            compare(String(picker.fileDialog.currentFolder), folderOf(file))
            compare(String(picker.photoDialog.currentFolder), folderOf(photo))
        }

        function test_buttonsOpenTheDialogs() {
            const picker = createTemporaryObject(pickerComponent, root)
            waitForRendering(picker)
            // The dialogs are made when first opened.
            compare(picker.photoDialog.dialog, null)
            compare(picker.fileDialog.dialog, null)
            mouseClick(findChild(picker, "photoButton"))
            const photoDialog = picker.photoDialog.dialog
            tryCompare(photoDialog, "visible", true)
            compare(photoDialog.fileMode, 1) // several files
            verify(photoDialog.nameFilters[0].indexOf("*.png") > 0)
            compare(photoDialog.currentFolder, PickerFolders.pictures)
            photoDialog.reject()
            tryCompare(photoDialog, "visible", false)
            mouseClick(findChild(picker, "fileButton"))
            const fileDialog = picker.fileDialog.dialog
            tryCompare(fileDialog, "visible", true)
            compare(fileDialog.fileMode, 1)
            fileDialog.reject()
            tryCompare(fileDialog, "visible", false)
            compare(picker.draft.count, 0)
        }
    }
}
