.pragma library

// Scrolls every flickable around the item so that the item is in view, so a
// click on its centre reaches it. Returns the item.
function reveal(item) {
    for (let p = item.parent; p; p = p.parent) {
        if (p.contentY === undefined || p.contentHeight === undefined || p.contentItem === undefined)
            continue
        const at = item.mapToItem(p.contentItem, 0, 0)
        const room = Math.max(0, p.contentHeight - p.height)
        p.contentY = Math.max(0, Math.min(at.y - 80, room))
    }
    return item
}
