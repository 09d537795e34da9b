import QtQuick

// The panes of the login sheet: the root pane, and panes pushed over it that slide in from the
// right (350 ms, decelerating) and fade out when popped.
Item {
    id: root
    default property alias rootPane: rootHolder.data
    property var panes: []
    property real paneOffset: 0
    property real paneOpacity: 1
    property bool popping: false
    readonly property int depth: panes.length

    clip: true

    Item {
        id: rootHolder
        anchors.fill: parent
    }

    // component: the pane's Component; properties: its initial properties.
    function push(component, properties) {
        popping = false
        var pane = component.createObject(root, properties || {})
        if (!pane)
            return null
        pane.x = Qt.binding(function () { return root.paneOffset })
        pane.opacity = Qt.binding(function () { return root.paneOpacity })
        var list = panes.slice()
        list.push(pane)
        panes = list
        anim.stop()
        offsetAnim.from = root.width
        offsetAnim.to = 0
        opacityAnim.from = 1
        opacityAnim.to = 1
        anim.start()
        return pane
    }

    function pop() {
        if (panes.length === 0)
            return
        popping = true
        anim.stop()
        offsetAnim.from = 0
        offsetAnim.to = 0
        opacityAnim.from = 1
        opacityAnim.to = 0
        anim.start()
    }

    ParallelAnimation {
        id: anim
        NumberAnimation { id: offsetAnim; target: root; property: "paneOffset"; duration: 350; easing.type: Easing.OutCubic }
        NumberAnimation { id: opacityAnim; target: root; property: "paneOpacity"; duration: 350; easing.type: Easing.OutCubic }
        onFinished: {
            if (!root.popping)
                return
            root.popping = false
            var list = root.panes.slice()
            var last = list.pop()
            root.panes = list
            root.paneOpacity = 1
            if (last) {
                if (last.leaving)
                    last.leaving()
                last.destroy()
            }
        }
    }
}
