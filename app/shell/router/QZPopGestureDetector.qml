import QtQuick
import QtQuick.Controls
import App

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
            if (root.navigator) {
                root.navigator.didStartUserGesture()
                root.navigator.setBelowVisible(root, true)
            }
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
            if (pop && root.StackView.view) {
                // Only this page goes: a null first argument would empty the stack down to the
                // first page. It has already slid out, so no second transition.
                root.StackView.view.pop(StackView.Immediate)
            } else if (root.navigator) {
                root.navigator.setBelowVisible(root, false)
            }
            gesture.settleFinished()
        }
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
