pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import App.common.widgets

// The components here are bound to this file's context, as in the pages that declare the pragma:
// a Loader refuses to make them, the host makes them where they were declared.
TestCase {
    id: tc
    name: "BoundLoader"
    width: 400
    height: 300
    visible: true
    when: windowShown

    property int outer: 7

    Component {
        id: fixed
        Rectangle {
            objectName: "made"
            readonly property int seen: tc.outer
            implicitWidth: 40
            implicitHeight: 30
        }
    }
    Component {
        id: other
        Item { objectName: "other"; width: 10; height: 12 }
    }
    Component {
        id: hostComponent
        BoundLoader {}
    }

    function test_makesABoundComponentAndFollowsItsContext() {
        const host = createTemporaryObject(hostComponent, tc, { sourceComponent: fixed })
        verify(host.item !== null)
        compare(host.item.objectName, "made")
        compare(host.item.seen, 7)
        tc.outer = 9
        compare(host.item.seen, 9)
        tc.outer = 7
        // Unsized, the host takes the item's size.
        compare(host.width, 40)
        compare(host.height, 30)
    }

    function test_fillsTheSidesAskedFor_data() {
        return [
            { tag: "width", fillWidth: true, fillHeight: false, w: 200, h: 30 },
            { tag: "both", fillWidth: true, fillHeight: true, w: 200, h: 100 },
            { tag: "neither", fillWidth: false, fillHeight: false, w: 40, h: 30 }
        ]
    }
    function test_fillsTheSidesAskedFor(data) {
        const host = createTemporaryObject(hostComponent, tc, {
            sourceComponent: fixed, fillWidth: data.fillWidth, fillHeight: data.fillHeight,
            width: 200, height: 100 })
        compare(host.item.width, data.w)
        compare(host.item.height, data.h)
        if (data.fillWidth) {
            host.width = 250
            compare(host.item.width, 250)
            // Filled, the host's own implicit size is the item's implicit one.
            compare(host.implicitWidth, 40)
        }
    }

    function test_activeAndComponentChangesRemakeTheItem() {
        const host = createTemporaryObject(hostComponent, tc, { sourceComponent: fixed })
        let loads = 0
        host.loaded.connect(() => ++loads)
        const first = host.item
        host.active = false
        compare(host.item, null)
        verify(!first.visible)
        compare(host.implicitHeight, 0)
        host.active = true
        compare(loads, 1)
        verify(host.item !== first)
        host.sourceComponent = other
        compare(host.item.objectName, "other")
        compare(loads, 2)
        compare(host.implicitHeight, 12)
        // The same component again makes nothing new.
        const kept = host.item
        host.sourceComponent = other
        compare(host.item, kept)
        host.sourceComponent = null
        compare(host.item, null)
    }
}
