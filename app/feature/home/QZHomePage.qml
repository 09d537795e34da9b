import QtQuick
import App

// The home ("订阅") tab. Logged out: the recommended page. Logged in: the top bar of the subscribed
// topics over a page view of the combined page and one page per topic; upward drags on the pages
// collapse the bar, a fast pull back towards the top expands it again.
Item {
    id: root
    objectName: "qzHomePage"

    readonly property alias state: homeState
    readonly property ListView pager: pagerLoader.item ? pagerLoader.item.pager : null
    readonly property SubscribeTabBar bar: barLoader.item && barLoader.item.objectName === "subscribeTabBar"
                                          ? barLoader.item : null
    property real topSlide: 0

    QZHomePageState {
        id: homeState
        onJumpToPage: index => { if (root.pager) root.pager.positionViewAtIndex(index, ListView.Beginning) }
        onCombinedResetRequested: count => {
            const page = root.pageAt(0)
            if (page)
                page.pageState.resetDataAndRefresh(count)
        }
        onSwitchToTopicDataRequested: value => {
            const page = root.pageAt(0)
            if (page)
                page.pageState.switchToTopicData = value
        }
        onTopBarGrowRequested: { root.topSlide = 0; growAnimation.restart() }
        onTopBarShowRequested: { growAnimation.stop(); root.topSlide = 1 }
        onReportRequested: index => {
            const page = root.pageAt(index)
            if (page)
                page.pageState.report(false)
        }
    }
    // The main tab page calls clickCurrentTab() on a re-tap.
    function clickCurrentTab() { homeState.clickCurrentTab() }

    NumberAnimation {
        id: growAnimation
        target: root
        property: "topSlide"
        from: 0
        to: 1
        duration: 300
    }

    function pageAt(index) {
        if (!root.pager)
            return null
        const holder = root.pager.itemAtIndex(index)
        return holder ? holder.page : null
    }
    function listScrollDistance() {
        const page = pageAt(homeState.tabIndex)
        return page ? Math.max(0, page.refreshList.engine.pixels) : 0
    }

    Rectangle {
        anchors.fill: parent
        color: homeState.isLogin && homeState.topicCount > 0 ? Colors.colorsTheme("#FFF8F7FA", "#FF111214")
                                                             : Colors.colorsTheme("#FFFFFFFF", "#FF111214")
    }

    Loader {
        anchors.fill: parent
        active: !homeState.isLogin
        sourceComponent: HomeSubcribeUnloginPage { }
    }

    Column {
        visible: homeState.isLogin
        anchors.fill: parent

        Item {
            id: barRegion
            objectName: "homeTopBarRegion"
            width: parent.width
            readonly property bool shown: homeState.blankStatus !== BlankStatus.NoNetworkError && homeState.topicCount > 0
            visible: shown
            height: shown && barLoader.item ? barLoader.item.height * root.topSlide : 0
            clip: true
            Loader {
                id: barLoader
                width: parent.width
                active: barRegion.shown
                sourceComponent: homeState.loading ? placeholders : tabBar
            }
        }

        Item {
            width: parent.width
            height: parent.height - barRegion.height

            Loader {
                id: pagerLoader
                anchors.fill: parent
                active: !homeState.loading
                sourceComponent: pagerComponent
            }
            HomeFeedLoading {
                anchors.fill: parent
                visible: homeState.loading && homeState.blankStatus !== BlankStatus.NoNetworkError
            }
            QZBlank {
                anchors.fill: parent
                fixedHeight: true
                visible: homeState.loading && homeState.blankStatus === BlankStatus.NoNetworkError
                status: BlankStatus.NoNetworkError
                onBtnClick: homeState.retry()
            }
        }
    }

    Component {
        id: placeholders
        Row {
            height: 48 + 80
            width: parent ? parent.width : 0
            spacing: (width - 5 * 48) / 6
            leftPadding: spacing
            Repeater {
                model: 5
                delegate: Rectangle {
                    y: 40
                    width: 48
                    height: 48
                    radius: 18
                    color: Colors.colorsTheme("#FFE5E5E5", "#FF57575D")
                }
            }
        }
    }

    Component {
        id: tabBar
        SubscribeTabBar {
            width: parent ? parent.width : 0
            homeState: root.state
            // Set once, not bound: the page state's change notice would feed back into the loaders.
            Component.onCompleted: root.state.bar = barState
            Component.onDestruction: if (root.state.bar === barState) root.state.bar = null
            onTabTapped: index => {
                if (root.pager)
                    root.pager.positionViewAtIndex(index, ListView.Beginning)
                homeState.onPageChangedReport(index)
            }
        }
    }

    Component {
        id: pagerComponent
        Item {
            readonly property alias pager: list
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
                model: homeState.tabsModel
                onCurrentIndexChanged: {
                    homeState.tabIndex = currentIndex
                    if (root.bar)
                        root.bar.pageChanged(currentIndex)
                    homeState.onPageChangedReport(currentIndex)
                }
                delegate: Item {
                    id: holder
                    required property int index
                    required property bool isCombined
                    required property var topicId
                    readonly property Item page: pageLoader.item
                    width: list.width
                    height: list.height
                    // Observes drags on the page for the top bar; the page scrolls as usual.
                    PointerObserver {
                        anchors.fill: parent
                        onPressed: position => {
                            homeState.pointerDown(position.x, position.y, root.listScrollDistance())
                            velocityTimer.restart()
                        }
                        onMoved: position => homeState.pointerMove(position.x, position.y)
                        onReleased: homeState.pointerUp()
                        Loader {
                            id: pageLoader
                            anchors.fill: parent
                            sourceComponent: holder.isCombined ? combinedPage : topicPage
                        }
                    }
                    Component {
                        id: combinedPage
                        HomeSubcribeListPage {
                            subscribedCount: homeState.topicCount
                            // Pages beside the shown one are built too and run their first
                            // refresh, whose header moves as if pulled: only the shown page counts.
                            onHeaderPulled: extent => {
                                if (holder.ListView.isCurrentItem)
                                    homeState.headerPulled(extent)
                            }
                            onTopWheeled: homeState.topWheeled()
                            loggedIn: true
                            Component.onCompleted: {
                                refreshOnCreate = homeState.isFirstBuild
                                homeState.isFirstBuild = false
                                if (refreshOnCreate)
                                    pageState.refreshDetached()
                            }
                        }
                    }
                    Component {
                        id: topicPage
                        HomeTopicFeedPage {
                            topicId: holder.topicId
                            // Pages beside the shown one are built too and run their first
                            // refresh, whose header moves as if pulled: only the shown page counts.
                            onHeaderPulled: extent => {
                                if (holder.ListView.isCurrentItem)
                                    homeState.headerPulled(extent)
                            }
                            onTopWheeled: homeState.topWheeled()
                            pageIndex: holder.index
                            hasTopBar: root.bar !== null
                            selectedTopicId: root.bar ? root.bar.barState.currentTopicId : "-1"
                        }
                    }
                }
            }
            Timer {
                id: velocityTimer
                interval: 150
                onTriggered: homeState.velocityCheck(root.listScrollDistance())
            }
        }
    }
}
