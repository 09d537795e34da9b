import QtQuick

// Makes an item of `sourceComponent` while `active`, as a Loader does, but in the component's own
// context: a Loader makes a context of its own, and a component bound to its file's context
// (pragma ComponentBehavior: Bound) is made in no other. The item takes the host's width or height
// where `fillWidth` or `fillHeight` say so; the host's implicit size is then the item's implicit
// size, otherwise the item's size.
Item {
    id: host

    property bool active: true
    property Component sourceComponent: null
    property bool fillWidth: false
    property bool fillHeight: false
    readonly property Item item: made.item
    signal loaded()

    implicitWidth: !item ? 0 : fillWidth ? item.implicitWidth : item.width
    implicitHeight: !item ? 0 : fillHeight ? item.implicitHeight : item.height

    onActiveChanged: reload()
    onSourceComponentChanged: reload()
    Component.onCompleted: {
        made.completed = true
        reload()
    }

    QtObject {
        id: made
        property Item item: null
        property Component from: null
        property bool completed: false
    }

    function reload() {
        const wanted = active ? sourceComponent : null
        if (!made.completed || wanted === made.from)
            return
        if (made.item) {
            // Kept in place until it goes: a component bound to its file's context keeps its
            // bindings, and one reading its parent would read null.
            made.item.visible = false
            made.item.destroy()
            made.item = null
        }
        made.from = wanted
        if (!wanted)
            return
        const size = {}
        if (fillWidth)
            size.width = host.width
        if (fillHeight)
            size.height = host.height
        const item = wanted.createObject(host, size)
        if (!item)
            return
        if (fillWidth)
            item.width = Qt.binding(() => host.width)
        if (fillHeight)
            item.height = Qt.binding(() => host.height)
        made.item = item
        host.loaded()
    }
}
