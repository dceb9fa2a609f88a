import QtQuick
import QtTest

// The test case of every screen test: TestCase with the look-ups they share.
TestCase {
    // The object named `name` under `item`; the test fails when there is none.
    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // The object named `name` under `item` when it is there and shown; null
    // otherwise (what is not shown may not have been made).
    function shown(item, name) {
        const found = findChild(item, name)
        return found && found.visible ? found : null
    }

    // Scrolls every flickable around the item so that the item is in view, so
    // a click on its centre reaches it. Returns the item.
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

    // Whether two colours match as drawn: 8 bits a channel.
    function sameColor(a, b) {
        return Math.abs(a.r - b.r) < 0.003 && Math.abs(a.g - b.g) < 0.003
            && Math.abs(a.b - b.b) < 0.003 && Math.abs(a.a - b.a) < 0.003
    }
}
