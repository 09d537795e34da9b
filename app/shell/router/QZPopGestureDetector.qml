import QtQuick
import QtQuick.Controls
import App

// Wraps a page of a route that allows the back swipe: the page follows a sideways drag that may
// start anywhere on it, and on release slides out (the route is popped) or back. The decisions
// are PopGestureController's; this item only feeds it the pointer and animates what it asks for.
Item {
    id: root
    property QtObject navigator
    property Item page
    readonly property alias controller: gesture

    onPageChanged: {
        if (page) {
            page.parent = content
            page.anchors.fill = content
        }
    }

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
                root.StackView.view.pop(null, StackView.Immediate)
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
                        root.navigator ? root.navigator.userGestureInProgress : false), root.page)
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
