pragma ComponentBehavior: Bound
import QtQuick
import App.common.widgets

// A lazily built vertical list that can be told to show an item at a given place of its viewport
// at once (through its ItemScrollController) and that reports, after every frame in which it
// moved or changed, where each of its visible items lies (through its ItemPositionsNotifier).
// The finger moves it under the chat room's physics: clamped at the first row, elastic at the end.
Item {
    id: root

    // The rows: a list model, whose inserts, removals and changes reach only the rows concerned,
    // else a number of rows (a new number builds them all again).
    property var model: null
    property int itemCount: 0
    // Built for each row; it may declare `property int rowIndex` and, with a list model,
    // `property var rowData` (the row's roles, current as they change).
    property Component itemBuilder: null
    property ItemScrollController itemScrollController: null
    property ItemPositionsNotifier itemPositionsListener: null
    property int initialScrollIndex: 0
    property real initialAlignment: 0
    // The page storage of the list's place and its key there: the list keeps its first visible item
    // there, and a list made again in the same place starts with that item at its last leading
    // edge instead of the initial index. Without both, nothing is kept.
    property PageStorageBucket pageStorage: null
    property string pageStorageKey: ""
    // Asked with each finger step (positive downwards) before the list moves; true takes the step.
    property var dragInterceptor: null

    readonly property PositionedScrollEngine engine: scrollEngine
    readonly property ListView listView: list
    readonly property bool dragging: drag.active

    signal pointerReleased()
    signal pointerCanceled()
    signal scrollEnded()

    // Shows item `index` (at most the last one) with its top edge at `alignment` x the height.
    function jumpTo(index, alignment) {
        if (list.count <= 0)
            return
        const target = Math.max(0, Math.min(index, list.count - 1))
        const align = alignment === undefined ? 0 : alignment
        // The list builds the rows around the target itself; the origin it settles on is the one
        // the offset is measured from.
        list.jumping = true
        list.positionViewAtIndex(target, ListView.Beginning)
        list.jumping = false
        const item = list.itemAtIndex(target)
        const top = item ? item.y : list.contentY
        // Read again now (the jump may have built rows of other heights), and kept following
        // the rows added after it.
        scrollEngine.maxScrollExtent = Qt.binding(() => root.maxExtent())
        scrollEngine.jumpTo(top - list.originY - align * list.height)
        root.placeList()
        root.scheduleMeasure()
    }

    // The list where the engine puts it. Written, not bound: a binding on originY would feed back
    // into itself while the list builds the rows for a new contentY.
    function placeList() {
        const y = list.originY + scrollEngine.pixels
        if (list.contentY !== y)
            list.contentY = y
    }

    function maxExtent() { return Math.max(0, list.contentHeight - list.height) }

    // Once after the frame's changes; the list's own timers end with it.
    function scheduleMeasure() {
        if (!measureLater.running)
            measureLater.start()
    }
    Timer {
        id: measureLater
        interval: 0
        onTriggered: root.measure()
    }
    // Where the list starts; taken once its rows are there (a start before any row waits for them).
    property int startIndex: 0
    property real startAlignment: 0
    property bool startPending: false
    Timer {
        id: initialJump
        interval: 0
        onTriggered: {
            root.startPending = list.count <= 0
            if (!root.startPending)
                root.jumpTo(root.startIndex, root.startAlignment)
        }
    }
    function measure() {
        if (!root.itemPositionsListener || list.height <= 0)
            return
        root.itemPositionsListener.measure(list.contentItem, list.contentY, list.height, list)
        const first = root.itemPositionsListener.firstVisible()
        if (first !== undefined && root.pageStorage && root.pageStorageKey !== "")
            root.pageStorage.writeState(root.pageStorageKey, first)
    }

    Component.onCompleted: {
        if (root.itemScrollController)
            root.itemScrollController.attach(root)
        const kept = root.pageStorage && root.pageStorageKey !== ""
                   ? root.pageStorage.readState(root.pageStorageKey) : undefined
        root.startIndex = kept !== undefined ? kept.index : root.initialScrollIndex
        root.startAlignment = kept !== undefined ? kept.itemLeadingEdge : root.initialAlignment
        if (root.startIndex > 0 || root.startAlignment !== 0)
            initialJump.start()
        scheduleMeasure()
    }
    Component.onDestruction: {
        measureLater.stop()
        initialJump.stop()
        if (root.itemScrollController)
            root.itemScrollController.detach(root)
    }

    PositionedScrollEngine {
        id: scrollEngine
        viewportDimension: list.height
        maxScrollExtent: root.maxExtent()
        onPixelsChanged: {
            root.placeList()
            root.scheduleMeasure()
        }
        onScrollEnded: root.scrollEnded()
    }

    // The wheel, under the rows. A mouse area, not a wheel handler: a step that leans sideways goes
    // on to a pager around the list, and one that moves nothing (a trackpad's start or end of a
    // scroll) stops no motion under way.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: event => {
            if (WheelLean.lean(event.angleDelta, event.pixelDelta) !== Qt.Vertical) {
                event.accepted = false
                return
            }
            scrollEngine.scrollBy(event.pixelDelta.y !== 0 ? -event.pixelDelta.y : -event.angleDelta.y / 2)
        }
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        interactive: false
        // Two viewport heights built beyond each edge.
        cacheBuffer: Math.max(0, 2 * height)
        model: root.model !== null ? root.model : root.itemCount
        delegate: root.model !== null ? modelCell : countCell
        // Rows of unequal heights are placed from an estimate of where the content starts
        // (originY), which moves as rows are built and released beyond the viewport while the
        // rows on screen stay: the engine's offset follows, so the content neither jumps nor
        // loses its end.
        property real knownOriginY: 0
        property bool jumping: false
        onOriginYChanged: {
            const moved = originY - knownOriginY
            knownOriginY = originY
            if (count > 0 && !jumping)
                scrollEngine.contentStartMoved(moved)
        }
        Component.onCompleted: {
            knownOriginY = originY
            root.placeList()
        }
        // A new row count rebuilds the rows; the list keeps its offset.
        onCountChanged: {
            if (root.startPending && count > 0) {
                root.startPending = false
                root.jumpTo(root.startIndex, root.startAlignment)
            }
            root.placeList()
            root.scheduleMeasure()
        }
        onContentHeightChanged: root.scheduleMeasure()
        onHeightChanged: root.scheduleMeasure()
    }

    Component {
        id: countCell
        Item {
            id: cell
            required property int index
            property int rowIndex: index
            width: list.width
            // A row that grew or shrank moves the ones after it once the list has laid them out.
            onYChanged: root.scheduleMeasure()
            onHeightChanged: root.scheduleMeasure()
            height: loader.item ? loader.item.height : 0
            BoundLoader {
                id: loader
                width: parent.width
                fillWidth: true
                sourceComponent: root.itemBuilder
                onLoaded: {
                    if ("rowIndex" in item)
                        item.rowIndex = Qt.binding(() => cell.rowIndex)
                }
            }
        }
    }
    Component {
        id: modelCell
        Item {
            id: cell
            required property int index
            required property var model
            // Read by the position measure, as with a row count.
            property int rowIndex: index
            width: list.width
            // A row that grew or shrank moves the ones after it once the list has laid them out.
            onYChanged: root.scheduleMeasure()
            onHeightChanged: root.scheduleMeasure()
            height: loader.item ? loader.item.height : 0
            BoundLoader {
                id: loader
                width: parent.width
                fillWidth: true
                sourceComponent: root.itemBuilder
                onLoaded: {
                    if ("rowIndex" in item)
                        item.rowIndex = Qt.binding(() => cell.rowIndex)
                    if ("rowData" in item)
                        item.rowData = Qt.binding(() => cell.model)
                }
            }
        }
    }

    DragHandler {
        id: drag
        property real lastY: 0
        property bool taken: false
        target: null
        xAxis.enabled: false
        dragThreshold: 4
        onActiveChanged: {
            if (active) {
                lastY = 0
                taken = false
                scrollEngine.dragStart()
            } else {
                scrollEngine.dragEnd(taken ? 0 : centroid.velocity.y)
                root.pointerReleased()
            }
        }
        onCanceled: root.pointerCanceled()
        onTranslationChanged: {
            if (!active)
                return
            const delta = translation.y - lastY
            lastY = translation.y
            if (root.dragInterceptor && root.dragInterceptor(delta)) {
                taken = true
                return
            }
            scrollEngine.dragUpdate(delta)
        }
    }

}
