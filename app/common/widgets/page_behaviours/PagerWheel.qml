import QtQuick
import App.common.widgets

// Set on a pager (`pager`: a Flickable whose pages lie side by side, each `pageWidth` wide, from
// the start of its content): a sideways wheel turns it a page at a time and leaves it standing on a
// page, as the release of a drag does. A mouse's notch (an angle without pixels) turns one page; a
// trackpad's pixel steps move the pages with the fingers, and once they stop (no step for a moment)
// the pager settles: on the next page in their direction when they took it a quarter of a page or
// more, else back on the page they started from. A step that does not lean sideways (the rule of
// WheelLean) is not taken, so the list of the page under it scrolls (the lists leave the sideways
// ones to the pager). Without this the pager's own wheel moves it by a fraction of a page and
// leaves it there. The item itself takes no room; its gate works on the pager, in place of the
// pager's own wheel. It is the pager's one settling motion: the page turns it to a page by
// `turnTo` too (a tap on a tab, a drag's release), so a tap during a wheel's turn ends where the
// tap asked; a page that moves the pager some other way (a jump to a tab) calls `stop` first.
Item {
    id: wheel

    property Flickable pager: null
    property real pageWidth: pager ? pager.width : 0
    readonly property int pageCount: pager && pageWidth > 0 ? Math.max(1, Math.round(pager.contentWidth / pageWidth)) : 0
    readonly property bool turning: settle.running || quiet.running
    // The running turn was started by the wheel (not by `turnTo` from the page).
    property bool byWheel: false
    // How long the pager takes to reach a page; a trackpad's gesture is over after `pauseMs`
    // without a step.
    property int duration: 300
    property int pauseMs: 180

    // The wheel starts moving the pager: whatever settle of its own runs stops.
    signal started()
    // The pager stands on `index`.
    signal settled(int index)

    // Angle of notches not yet turned into pages (a fine-grained wheel sends parts of one).
    property real pendingAngle: 0
    property int toIndex: -1
    property int gestureFrom: -1

    function position() { return pageWidth > 0 ? (pager.contentX - pager.originX) / pageWidth : 0 }
    function clampIndex(index) { return Math.max(0, Math.min(pageCount - 1, index)) }

    // Turns the pager to page `index` over `ms` (the wheel's own duration when not given).
    function turnTo(index, ms) {
        stop()
        settleTo(index, ms === undefined ? duration : ms)
    }
    // Ends whatever the wheel started, its pending settle included: a tab tapped during a
    // trackpad's swipe is where the pager ends, not where the swipe would have settled it.
    function stop() {
        settle.stop()
        quiet.stop()
        byWheel = false
        gestureFrom = -1
        pendingAngle = 0
    }
    function settleTo(index, ms) {
        toIndex = clampIndex(index)
        settle.stop()
        settle.duration = ms
        settle.from = pager.contentX
        settle.to = pager.originX + toIndex * pageWidth
        if (Math.abs(settle.to - settle.from) < 0.5) {
            pager.contentX = settle.to
            wheel.settled(toIndex)
        } else {
            settle.start()
        }
    }

    // The pager's own wheel never moves it: the sideways steps are this item's, and every other
    // step goes on to what lies under the pager, so the list of the page, or the list a carousel
    // lies in, scrolls under a vertical swipe that drifts a little sideways.
    WheelLeanGate {
        target: wheel.pager
        takesSideways: true
        onSideways: (angleDelta, pixelDelta) => wheel.turnBy(angleDelta.x, pixelDelta.x)
    }
    Component.onDestruction: stop()

    // A pager resized under a turn (its window's edge dragged): the turn was aimed at the old page
    // size and would leave it between two pages, so it ends at once on the page it was going to
    // (a swipe under way on the page it started from), in the new size.
    onPageWidthChanged: {
        if (!turning || !pager)
            return
        const index = settle.running ? toIndex : gestureFrom >= 0 ? gestureFrom : clampIndex(Math.round(position()))
        stop()
        toIndex = clampIndex(index)
        pager.contentX = pager.originX + toIndex * pageWidth
        wheel.settled(toIndex)
    }

    function turnBy(angle, pixels) {
        if (!pager || pageCount < 1)
            return
        if (!turning || !byWheel)
            wheel.started()
        byWheel = true
        quiet.restart()
        if (pixels !== 0) {
            // A gesture that stops a turn under way starts from the page it was turning to.
            if (gestureFrom < 0)
                gestureFrom = settle.running ? toIndex : clampIndex(Math.round(position()))
            settle.stop()
            pendingAngle = 0
            const first = pager.originX
            const last = pager.originX + (pageCount - 1) * pageWidth
            pager.contentX = Math.max(first, Math.min(last, pager.contentX - pixels))
            return
        }
        pendingAngle += angle
        const notches = pendingAngle > 0 ? Math.floor(pendingAngle / 120) : Math.ceil(pendingAngle / 120)
        if (notches === 0)
            return
        pendingAngle -= notches * 120
        gestureFrom = -1
        // A notch tilted left (a positive angle) turns back, as the pager's content moves right.
        const from = settle.running ? toIndex : clampIndex(Math.round(position()))
        settleTo(from - notches, duration)
    }

    Timer {
        id: quiet
        interval: wheel.pauseMs
        onTriggered: {
            wheel.pendingAngle = 0
            if (wheel.gestureFrom < 0 || !wheel.pager)
                return
            const travelled = wheel.position() - wheel.gestureFrom
            let index = Math.round(wheel.position())
            if (index === wheel.gestureFrom && Math.abs(travelled) >= 0.25)
                index = wheel.gestureFrom + (travelled > 0 ? 1 : -1)
            wheel.gestureFrom = -1
            wheel.settleTo(index, wheel.duration)
        }
    }

    NumberAnimation {
        id: settle
        target: wheel.pager
        property: "contentX"
        easing.type: Easing.OutCubic
        onFinished: wheel.settled(wheel.toIndex)
    }

    // A drag takes over from the wheel.
    Connections {
        target: wheel.pager
        function onDraggingChanged() {
            if (wheel.pager.dragging) {
                settle.stop()
                quiet.stop()
                wheel.gestureFrom = -1
                wheel.pendingAngle = 0
            }
        }
    }
}
