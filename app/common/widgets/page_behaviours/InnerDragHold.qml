import QtQuick

// Declared inside a list that moves sideways within a pager moving the same way (a carousel in a
// pager page): while a press on the list lasts, the nearest such pager around it takes no drag, so
// the drag moves the list only. The pager's own filter would otherwise take the drag at the same
// step as the list. Off (`enabled: false`) while the list has nowhere to go: the pager moves then.
PointHandler {
    id: hold

    property Flickable held: null

    function release() {
        if (held) {
            held.interactive = true
            held = null
        }
    }

    onActiveChanged: {
        if (!active) {
            release()
            return
        }
        // The list itself is the first Flickable above; the pager is the next one that moves sideways.
        let list = null
        for (let item = hold.parent; item; item = item.parent) {
            if (!(item instanceof Flickable))
                continue
            if (!list) {
                list = item
            } else if (item.interactive && item.contentWidth > item.width) {
                held = item
                item.interactive = false
                return
            }
        }
    }
    onEnabledChanged: if (!enabled) release()
    Component.onDestruction: release()
}
