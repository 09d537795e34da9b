import QtQuick
import App.common
import App.common.widgets
import App.feature

// The home ("订阅") tab. Logged out: the recommended page. Logged in: the top bar of the subscribed
// topics over a page view of the combined page and one page per topic; upward drags on the pages
// collapse the bar, a fast pull back towards the top expands it again.
Item {
    id: root
    objectName: "qzHomePage"

    readonly property alias state: homeState
    readonly property HomePager pagerView: pagerLoader.item as HomePager
    readonly property ListView pager: pagerView ? pagerView.pager : null
    readonly property SubscribeTabBar bar: barLoader.item as SubscribeTabBar
    property real topSlide: 0

    QZHomePageState {
        id: homeState
        onJumpToPage: index => { if (root.pagerView) root.pagerView.showPage(index) }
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
        return root.pagerView ? root.pagerView.pageAt(index) : null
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
                // The page state is handed to the bar once, not bound: its change notice would
                // feed back into the loaders.
                onLoaded: {
                    const bar = item as SubscribeTabBar
                    if (bar) {
                        bar.homeState = homeState
                        homeState.bar = bar.barState
                    }
                }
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
            id: shownBar
            width: parent ? parent.width : 0
            Component.onDestruction: {
                if (shownBar.homeState && shownBar.homeState.bar === shownBar.barState)
                    shownBar.homeState.bar = null
            }
        }
    }
    Connections {
        target: root.bar
        function onTabTapped(index) {
            if (root.pagerView)
                root.pagerView.showPage(index)
            homeState.onPageChangedReport(index)
        }
    }

    Component {
        id: pagerComponent
        HomePager { }
    }
    Binding { target: root.pagerView; property: "homeState"; value: homeState }
    Binding { target: root.pagerView; property: "bar"; value: root.bar }
}
