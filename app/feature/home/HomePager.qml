pragma ComponentBehavior: Bound
import QtQuick
import App.common.widgets
import App.feature

// The page view of the logged-in home tab: the combined page, then one page per subscribed topic.
// Drags on the pages go to the home page's state, which collapses or expands the top bar.
Item {
    id: root

    // Handed over by the home page once this is built.
    property QZHomePageState homeState: null
    property SubscribeTabBar bar: null
    readonly property alias pager: list

    // Shows page `index` at once (a tab tapped): a turn of the wheel under way, or its pending
    // settle, ends here and does not take the pager elsewhere afterwards.
    function showPage(index) {
        wheel.stop()
        list.positionViewAtIndex(index, ListView.Beginning)
    }
    function pageAt(index) {
        const holder = list.itemAtIndex(index)
        return holder ? holder.page : null
    }
    function listScrollDistance() {
        const page = pageAt(root.homeState.tabIndex)
        return page ? Math.max(0, page.refreshList.engine.pixels) : 0
    }

    ListView {
        id: list
        objectName: "homePager"
        anchors.fill: parent
        // The pages beside the current one are laid out left and right of it; unclipped they
        // would draw over the side bar and take its clicks.
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        boundsBehavior: Flickable.StopAtBounds
        // Pages stay alive while scrolled out of sight.
        cacheBuffer: Math.max(1, width) * 16
        model: root.homeState ? root.homeState.tabsModel : null
        onCurrentIndexChanged: {
            if (!root.homeState)
                return
            root.homeState.tabIndex = currentIndex
            if (root.bar)
                root.bar.pageChanged(currentIndex)
            root.homeState.onPageChangedReport(currentIndex)
        }
        delegate: Item {
            id: holder
            required property int index
            required property bool isCombined
            required property var topicId
            property Item page: null
            width: list.width
            height: list.height
            // Qt 6.4's software renderer draws a clip made after the first frame inside a clipping
            // item that lies wholly outside an outer clip (the list of a page beside the shown one,
            // outside the pager's clip) as if there were no outer clip: it takes the empty area left
            // for that item for no clip at all, and the cards' pictures of that page would cover the
            // side bar. A page wholly out of view is transparent, so nothing under it is drawn
            // whatever its clips; the change of opacity as it comes into view makes the renderer work
            // its clips out again, from the pager's clip down.
            opacity: holder.x + holder.width > list.contentX && holder.x < list.contentX + list.width ? 1 : 0
            // Observes drags on the page for the top bar; the page scrolls as usual.
            PointerObserver {
                id: observer
                anchors.fill: parent
                onPressed: position => {
                    root.homeState.pointerDown(position.x, position.y, root.listScrollDistance())
                    velocityTimer.restart()
                }
                onMoved: position => root.homeState.pointerMove(position.x, position.y)
                onReleased: root.homeState.pointerUp()
            }
            // Made here, not by a loader: Qt 6.4 gives a loader no component of a file whose
            // components are bound to it. A row keeps its kind: the combined page is the first.
            Component.onCompleted: page = (isCombined ? combinedPage : topicPage).createObject(observer)
            Component {
                id: combinedPage
                HomeSubcribeListPage {
                    anchors.fill: parent
                    subscribedCount: root.homeState.topicCount
                    // Pages beside the shown one are built too and run their first
                    // refresh, whose header moves as if pulled: only the shown page counts.
                    onHeaderPulled: extent => {
                        if (holder.ListView.isCurrentItem)
                            root.homeState.headerPulled(extent)
                    }
                    onTopWheeled: root.homeState.topWheeled()
                    loggedIn: true
                    Component.onCompleted: {
                        refreshOnCreate = root.homeState.isFirstBuild
                        root.homeState.isFirstBuild = false
                        if (refreshOnCreate)
                            pageState.startRefresh()
                    }
                }
            }
            Component {
                id: topicPage
                HomeTopicFeedPage {
                    anchors.fill: parent
                    topicId: holder.topicId
                    // Pages beside the shown one are built too and run their first
                    // refresh, whose header moves as if pulled: only the shown page counts.
                    onHeaderPulled: extent => {
                        if (holder.ListView.isCurrentItem)
                            root.homeState.headerPulled(extent)
                    }
                    onTopWheeled: root.homeState.topWheeled()
                    pageIndex: holder.index
                    hasTopBar: root.bar !== null
                    selectedTopicId: root.bar ? root.bar.barState.currentTopicId : "-1"
                }
            }
        }
    }
    // A sideways wheel or trackpad turns the pages as a drag does.
    PagerWheel {
        id: wheel
        pager: list
        onSettled: index => list.currentIndex = index
    }
    Timer {
        id: velocityTimer
        interval: 150
        onTriggered: root.homeState.velocityCheck(root.listScrollDistance())
    }
}
