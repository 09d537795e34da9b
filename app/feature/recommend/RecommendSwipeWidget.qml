pragma ComponentBehavior: Bound
import QtQuick
import App.common.widgets
import App.feature

// The looping stack of today cards: the front card, the next one peeking out below it at 0.8 and
// half opacity, and the previous one out of sight above. Dragging (one pointer), the wheel or the
// state's next()/previous() brings another card to the front; CustomLayoutState holds the maths.
Item {
    id: root
    objectName: "recommendSwiper"

    property var cards: []
    property real topInset: 0
    property real cardWidth: 0
    property real cardHeight: 0
    // The card to start with: an index into `cards`, -1 for the end card.
    property int startIndex: 0
    readonly property alias layoutState: layout
    // The card now in front: an index into `cards`, or -1 for the end card.
    signal frontCardChanged(int card)

    clip: true

    CustomLayoutState {
        id: layout
        cardCount: root.cards.length
        startIndex: root.startIndex < 0 ? -1 : root.startIndex
        boxWidth: root.width
        // The desktop's stack is several cards wide: a drag counts against the card.
        dragExtent: root.cardWidth
        onMoveRequested: (target) => {
            move.to = target
            move.restart()
        }
        onCardChanged: (card) => root.frontCardChanged(card)
    }

    function relayout() { layout.setLayout(height, cardHeight, topInset) }
    onHeightChanged: relayout()
    onCardHeightChanged: relayout()
    onTopInsetChanged: relayout()
    Component.onCompleted: relayout()

    NumberAnimation {
        id: move
        target: layout
        property: "value"
        duration: 300
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1.0, 1.0]
        onFinished: layout.moveFinished()
    }

    // Slots 0 (previous), 1 (front), 2 (next), painted in that order.
    Repeater {
        model: 3
        delegate: RecommendCardWidget {
            required property int index
            readonly property int cardIndex: layout.cardAt(index, layout.currentIndex)
            objectName: "recommendSlot" + index
            card: cardIndex >= 0 && cardIndex < root.cards.length ? root.cards[cardIndex] : null
            width: root.cardWidth
            height: root.cardHeight
            x: (root.width - width) / 2
            y: (root.height - height) / 2 + layout.offsetAt(index, layout.value)
            scale: layout.scaleAt(index, layout.value)
            opacity: layout.opacityAt(index, layout.value)
        }
    }

    WheelHandler {
        target: null
        onWheel: (event) => {
            event.accepted = layout.wheel(event.angleDelta.y, event.pixelDelta.y, event.phase, PointerClock.now())
        }
    }

    DragHandler {
        id: drag
        target: null
        xAxis.enabled: false
        onActiveChanged: {
            if (active)
                layout.panStart(centroid.scenePosition.y, PointerClock.now())
            else
                layout.panEnd(layout.releaseVelocity(PointerClock.now()))
        }
        onCentroidChanged: {
            if (active)
                layout.panUpdate(centroid.scenePosition.y, PointerClock.now())
        }
    }
}
