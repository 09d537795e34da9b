import QtQuick
import QtQuick.Controls
import App.common.widgets
import App.shell

// Wraps a page of a route that allows the back swipe (made by customPopGesture with the page's
// `route` and the page as `child`): the page follows a sideways drag that may start anywhere on
// it, and on release slides out (the route is popped, one page) or back. The decisions are
// PopGestureController's; this item only feeds it the pointer and animates what it asks for.
Item {
    id: root
    property QZModalRoute route
    property Item child
    readonly property QtObject navigator: route ? route.navigator : null
    readonly property alias controller: gesture
    // The page beneath while a swipe drags this one aside. The StackView keeps every page but the
    // top hidden and moved out to the left, so for the swipe it is shown beside this page, where
    // the pop would bring it in; the bindings give the StackView back its own values afterwards.
    property Item revealed: null
    property bool revealing: false

    function adoptChild() {
        if (child && child.parent !== content) {
            child.parent = content
            child.anchors.fill = content
        }
    }
    onChildChanged: adoptChild()
    Component.onCompleted: adoptChild()

    PopGestureController {
        id: gesture
        pageWidth: root.width
        rightToLeft: root.LayoutMirroring.enabled
        onGestureStarted: {
            if (root.navigator)
                root.navigator.didStartUserGesture()
            const view = root.StackView.view
            root.revealed = view && root.StackView.index > 0 ? view.get(root.StackView.index - 1) : null
            root.revealing = root.revealed !== null
        }
        onGestureStopped: if (root.navigator) root.navigator.didStopUserGesture()
        onSettleRequested: function(pop, target, durationMs) {
            settle.pop = pop
            settle.to = target
            settle.duration = durationMs
            settle.restart()
        }
    }

    NumberAnimation {
        id: settle
        property bool pop: false
        target: gesture
        property: "progress"
        // Fast and nearly linear at first, slow at the end.
        easing.type: Easing.OutCubic
        onFinished: {
            // Hidden again before the pop, which shows it where it belongs.
            root.revealing = false
            root.revealed = null
            if (pop && root.StackView.view) {
                // Only this page goes: a null first argument would empty the stack down to the
                // first page. It has already slid out, so no second transition.
                root.StackView.view.pop(StackView.Immediate)
            }
            gesture.settleFinished()
        }
    }

    Binding {
        target: root.revealed
        property: "visible"
        value: true
        when: root.revealing
        restoreMode: Binding.RestoreBindingOrValue
    }
    Binding {
        target: root.revealed
        property: "x"
        value: content.x + (gesture.rightToLeft ? root.width : -root.width)
        when: root.revealing
        restoreMode: Binding.RestoreBindingOrValue
    }

    Item {
        id: content
        width: root.width
        height: root.height
        x: (1 - gesture.progress) * root.width * (gesture.rightToLeft ? -1 : 1)
    }

    DragHandler {
        id: drag
        target: null
        yAxis.enabled: false
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
        onGrabChanged: function(transition, point) {
            if (transition === PointerDevice.GrabPassive || transition === PointerDevice.GrabExclusive) {
                if (!drag.active) {
                    gesture.pointerDown(gesture.routeAllowsGesture(
                        root.navigator ? root.navigator.indexOfItem(root) <= 0 : true,
                        root.StackView.status === StackView.Active,
                        root.navigator ? root.navigator.userGestureInProgress : false), root.child)
                }
            }
        }
        onActiveChanged: {
            if (active) {
                gesture.dragStart(centroid.scenePressPosition)
                gesture.dragUpdate(centroid.scenePosition)
            } else {
                gesture.dragEnd(centroid.velocity.x)
            }
        }
        onCentroidChanged: if (active) gesture.dragUpdate(centroid.scenePosition)
        onCanceled: gesture.dragCancel()
    }
}
