import QtQuick
import App.common
import App.common.widgets

// The list wrapper every list page uses: a list that can be pulled down to refresh and loads the
// next page as soon as its end comes into view. The page passes its controller and either a
// QZListViewHandler with section delegates or a model and a delegate; it starts its request on
// refresh()/load() and ends it with controller.qzFinishRefresh(hasMore) / qzFinishLoad(hasMore).
// All scrolling, physics and state live in the EasyRefresh engine; this file lays out.
Item {
    id: root

    property EasyRefreshController controller: null
    // Sectioned content.
    property QZListViewHandler listHandler: null
    property Component headerDelegate: null
    property Component sectionHeaderDelegate: null
    property Component rowDelegate: null
    // Plain content, when there is no handler.
    property var model: null
    property Component delegate: null
    property bool showEmpty: false
    // Without a refresh or load action there is no header or footer.
    property bool refreshEnabled: true
    property bool loadEnabled: true
    property Component emptyView: null
    property bool firstRefresh: false
    property Component firstRefreshView: null
    property real footerExtent: 60
    property Component noMoreView: null
    property string noMoreText: ""
    property QZHeader header: null
    property bool taskIndependence: false
    property bool useDefaultHeader: true
    // Off: the engine's classic footer instead of the product's.
    property bool useDefaultFooter: true
    property bool topBouncing: true
    // Asked with each finger step (positive downwards) before the list moves; true takes the step
    // (a sheet pulled down by its list).
    property var dragInterceptor: null
    // Follows the app theme; a page may still set it.
    property bool dark: AppScreenMedia.isDark
    // Handed to each item built from the page's components (cells, the empty and the first-refresh
    // views) that declares `page`: what a loader builds does not see the ids of the page's file.
    property Item page: null

    readonly property EasyRefresh engine: engine
    readonly property ListView listView: list
    // The page's header, else the product's, else the engine's classic one.
    readonly property Item headerInUse: header ? header : (useDefaultHeader ? defaultHeader : classicalHeader)
    readonly property QZFooter footer: footerView
    readonly property Item footerInUse: useDefaultFooter ? footerView : classicalFooter
    readonly property bool emptyShown: emptyView !== null
                                       && (listHandler ? listHandler.count <= 0 : showEmpty)

    signal refresh()
    signal load()
    signal pointerReleased()
    signal pointerCanceled()
    // A wheel turned up while the list is at its top. A wheel never pulls the header out, so this
    // is a mouse's only way to say what a pull says.
    signal wheelPastTop()

    function handPage(item) {
        if ("page" in item)
            item.page = Qt.binding(() => root.page)
    }

    // The list where the engine's frame puts it.
    function placeList() {
        if (root.frozen())
            return
        const y = list.originY + engine.listContentOffset
        if (list.contentY !== y)
            list.contentY = y
        shownTop = topRow()
    }

    // A hidden page's rows collapse (a positioner lays out no hidden child) and the list view moves
    // its rows and its own position for them; shown again they grow back, but not to where they
    // were. So the list is held while hidden: the engine follows none of it, and once the list has
    // been laid out shown again it is put back on the row that was at its top, as far into it, or,
    // when it was at its end and has the same rows, at its end (the rows grown back need not end
    // where they did). The engine holds it there while they finish growing back, until the user or
    // the code moves it. A list that got rows meanwhile (a page came) is put back on its rows, so
    // the new ones follow below.
    // The rows hear of the hiding before this item does, and some change their heights at once:
    // `visible` already reads false then (a binding on it would not yet), so it is read each time.
    function frozen() { return !root.visible || root.held }
    property bool held: false
    property var heldAnchor: null
    property real heldPixels: 0
    property bool heldAtEnd: false
    property int heldCount: 0
    // The row at the top as the list was last placed while shown.
    property var shownTop: null
    onVisibleChanged: {
        if (!visible && !held) {
            heldAnchor = shownTop
            heldPixels = engine.pixels
            heldAtEnd = engine.pixels > 0 && engine.pixels >= engine.maxScrollExtent - 0.5
            heldCount = list.count
            held = true
        }
    }
    // The row at the list's top edge and how far that edge lies into it; null when none.
    function topRow() {
        const index = list.indexAt(0, list.contentY)
        const row = index >= 0 ? list.itemAtIndex(index) : null
        return row ? { "index": index, "into": list.contentY - row.y } : null
    }
    // After the first frame laid out with the list shown (polish runs before it).
    Connections {
        target: root.held && root.visible ? root.Window.window : null
        function onAfterAnimating() { root.release() }
    }
    function release() {
        // Still held while it is put back: the list's own moves are not the engine's to follow.
        list.shownExtent = list.contentHeight
        // The engine moved by itself meanwhile (a refresh ended): its place wins.
        const unmoved = Math.abs(engine.pixels - heldPixels) < 0.5
        const toEnd = unmoved && heldAtEnd && list.count === heldCount
        if (toEnd) {
            list.positionViewAtEnd()
        } else if (heldAnchor && unmoved) {
            list.positionViewAtIndex(heldAnchor.index, ListView.Beginning)
            const row = list.itemAtIndex(heldAnchor.index)
            if (row)
                engine.contentStartMoved(engine.listContentOffset - (row.y + heldAnchor.into - list.originY))
        }
        heldAnchor = null
        // Putting the row back re-estimates the list's extent and start. The engine lays itself
        // out on those before the list is placed: placed by the frame from before, the list would
        // be put past its present end, where it has no row, and it would lay its rows out anew
        // from its top.
        list.shownExtent = list.contentHeight
        list.knownOriginY = list.originY
        held = false
        engine.pump()
        if (toEnd) {
            engine.holdEnd()
            engine.pump()
        }
        placeList()
    }

    EasyRefresh {
        id: engine

        controller: root.controller
        refreshEnabled: root.refreshEnabled
        loadEnabled: root.loadEnabled
        headerGiven: root.header !== null || root.useDefaultHeader
        topBouncing: root.topBouncing
        taskIndependence: root.taskIndependence
        firstRefresh: root.firstRefresh
        hasFirstRefreshView: root.firstRefreshView !== null
        hasEmptyView: root.emptyShown
        headerExtent: root.headerInUse.extent
        triggerDistance: root.headerInUse.triggerDistance
        completionDuration: root.headerInUse === classicalHeader ? classicalHeader.completionDuration : -1
        footerExtent: root.footerExtent
        viewportWidth: viewport.width
        viewportHeight: viewport.height
        itemsExtent: list.shownExtent
        headerLinkNotifier: root.headerInUse.linkNotifier
        footerLinkNotifier: root.useDefaultFooter ? footerView.linkNotifier : classicalFooter.linkNotifier

        onRefreshRequested: root.refresh()
        onLoadRequested: root.load()
        onGeometryChanged: root.placeList()
    }

    QZHeader {
        id: defaultHeader
        dark: root.dark
        visible: root.headerInUse === defaultHeader
    }

    ClassicalHeader {
        id: classicalHeader
        visible: root.headerInUse === classicalHeader
    }

    // The wheel, under the rows (a row that takes the wheel itself comes first). A mouse area, not a
    // wheel handler: a step it leaves goes on to the items below and around it. A step that leans
    // sideways is left to a pager around the list, and one that moves nothing (a trackpad's start
    // or end of a scroll) is no step: it must not stop a scroll to the top under way.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: event => {
            if (WheelLean.lean(event.angleDelta, event.pixelDelta) !== Qt.Vertical) {
                event.accepted = false
                return
            }
            const delta = event.pixelDelta.y !== 0 ? -event.pixelDelta.y : -event.angleDelta.y / 2
            if (delta < 0 && engine.pixels <= 0)
                root.wheelPastTop()
            else if (delta > 0)
                engine.wheelPastEnd()
            engine.scrollBy(delta)
        }
    }

    Item {
        id: viewport

        anchors.fill: parent
        clip: true

        ListView {
            id: list

            x: 0
            y: engine.listY
            width: viewport.width
            height: viewport.height
            interactive: false
            cacheBuffer: 200
            visible: !engine.emptyVisible
            model: root.listHandler ? root.listHandler : root.model
            delegate: root.listHandler ? cellDelegate : root.delegate

            // The list places rows of unequal heights from an estimate of where its content
            // starts (originY), which moves as rows are built and released beyond the viewport
            // while the rows on the screen stay. The engine's offset follows that move, so the
            // content neither jumps nor loses its end; contentY itself is written only from the
            // engine's frames (a binding on originY would feed back into itself while the list
            // builds rows for a new contentY).
            property real knownOriginY: 0
            // The extent the engine is told: held with the list.
            property real shownExtent: 0
            onContentHeightChanged: if (!root.frozen()) shownExtent = contentHeight
            onOriginYChanged: {
                if (root.frozen())
                    return
                const moved = originY - knownOriginY
                knownOriginY = originY
                if (count > 0)
                    engine.contentStartMoved(moved)
            }
            Component.onCompleted: {
                knownOriginY = originY
                knownCount = count
                shownExtent = contentHeight
                root.placeList()
            }
            // Rows taken out, not a list laid out anew: the engine may have to ask for more.
            property int knownCount: 0
            onCountChanged: {
                const fewer = count < knownCount
                knownCount = count
                engine.releaseEnd()
                if (fewer && count > 0)
                    engine.rowsRemoved()
            }
        }

        BoundLoader {
            x: 0
            y: engine.emptyTop
            width: viewport.width
            height: engine.emptyExtent
            fillWidth: true
            fillHeight: true
            active: engine.emptyVisible
            sourceComponent: root.emptyView
            onLoaded: root.handPage(item)
        }

        Item {
            id: headerSlot

            x: 0
            y: engine.headerTop
            width: viewport.width
            height: engine.headerPulledExtent
            visible: engine.headerVisible
        }

        QZFooter {
            id: footerView

            x: 0
            y: engine.footerTop
            width: viewport.width
            height: engine.footerHeight
            visible: engine.footerVisible && root.useDefaultFooter
            dark: root.dark
            extent: root.footerExtent
            noMoreText: root.noMoreText
            noMoreView: root.noMoreView
        }

        ClassicalFooter {
            id: classicalFooter

            x: 0
            y: engine.footerTop
            width: viewport.width
            height: engine.footerHeight
            visible: engine.footerVisible && !root.useDefaultFooter
            extent: root.footerExtent
        }

        BoundLoader {
            anchors.fill: parent
            fillWidth: true
            fillHeight: true
            active: engine.firstRefreshCovering
            sourceComponent: root.firstRefreshView
            onLoaded: root.handPage(item)
        }
    }

    Binding {
        target: root.headerInUse
        property: "parent"
        value: headerSlot
    }

    // One item of a sectioned list, chosen by its index path. A delegate that declares
    // `property var indexPath` receives {index, section, row, type}; one that declares `record`
    // receives the row's record from its section's model.
    Component {
        id: cellDelegate

        BoundLoader {
            id: cell

            required property var model
            // A row the list releases (its sections made again on a logout, say) loses its model
            // data before it goes, and a row of a page that closes outlives this file's scope
            // (`root` reads null); its bindings then read nothing of either. The file is not bound
            // (the page's own delegates are made outside it), so qmllint cannot know `root` resolves.
            readonly property bool live: !!cell.model && root !== null // qmllint disable unqualified
            readonly property var indexPath: cell.live ? {
                    "index": cell.model.flatIndex,
                    "section": cell.model.section,
                    "row": cell.model.row,
                    "type": cell.model.type
                } : null
            readonly property var record: cell.live ? cell.model.record : null

            width: cell.live && cell.ListView.view ? cell.ListView.view.width : 0
            fillWidth: true
            sourceComponent: {
                if (!cell.live)
                    return null
                const chosen = cell.model.type === IndexPathType.Header ? root.headerDelegate
                             : cell.model.type === IndexPathType.SectionHeader ? root.sectionHeaderDelegate
                             : cell.model.type === IndexPathType.Row ? root.rowDelegate : null
                return chosen !== null ? chosen : invalidCell
            }
            onLoaded: {
                if ("indexPath" in item)
                    item.indexPath = Qt.binding(() => cell.indexPath)
                if ("record" in item)
                    item.record = Qt.binding(() => cell.record)
                root.handPage(item)
            }
        }
    }

    Component {
        id: invalidCell

        Text {
            text: "IndexPathType is not valid"
            textFormat: Text.PlainText
        }
    }

    DragHandler {
        property real lastY: 0

        target: null
        xAxis.enabled: false
        property bool taken: false
        onActiveChanged: {
            if (active) {
                lastY = 0
                taken = false
                engine.dragStart()
            } else {
                engine.dragEnd(taken ? 0 : centroid.velocity.y)
                root.pointerReleased()
            }
        }
        onCanceled: root.pointerCanceled()
        onTranslationChanged: {
            if (active) {
                const delta = translation.y - lastY
                lastY = translation.y
                if (root.dragInterceptor && root.dragInterceptor(delta, engine.pixels)) {
                    taken = true
                    return
                }
                engine.dragUpdate(delta)
            }
        }
    }
}
