import QtQuick
import App.common
import App.common.widgets
import App.feature

// The page of the discover main tab: the top bar over a pager of three tab pages ("发现", "事件",
// "主题"). The pages are built with the page and kept, so their data and scroll positions survive
// tab changes. The state (`state`) is what the main tab page talks to.
Item {
    id: page
    objectName: "discoverTabBarPage"

    property int initialIndex: 0
    readonly property alias state: pageState
    readonly property alias pager: pager
    readonly property alias tabbar: bar

    // A tap-driven change runs from `previousIndex` to `targetIndex`; a drag clears it.
    property bool tapDriven: false
    property int previousIndex: initialIndex
    property int targetIndex: initialIndex
    readonly property real position: pager.width > 0 ? pager.contentX / pager.width : pageState.selectIndex

    DiscoverTabBarPageState {
        id: pageState
        initialIndex: page.initialIndex
        dark: AppScreenMedia.isDark
        onAnimateToRequested: index => page.animateTo(index, 300)
    }
    function animateTo(index, duration) {
        if (index < 0 || index > 2)
            return
        previousIndex = pageState.selectIndex
        targetIndex = index
        if (index === pageState.selectIndex && Math.abs(position - index) < 0.001 && !wheel.turning)
            return
        tapDriven = true
        pageState.handleIndexChange(index, true)
        // The pager's one settling motion: a turn of the wheel under way ends here.
        wheel.turnTo(index, duration)
    }

    Rectangle {
        anchors.fill: parent
        color: pageState.bgColor
    }

    DiscoverTabbar {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: 44
        titles: pageState.tabTitles
        selectedType: pageState.selectIndex
        position: page.position
        changing: page.tapDriven
        changeIndex: page.targetIndex
        changePrevious: page.previousIndex
        onTapped: index => {
            pageState.handleTabTap(index)
            page.animateTo(index, 500)
        }
        onSearchRequested: trackPage => Navigation.openSearch(trackPage)
    }

    // The pager: three pages side by side, moved by a drag and settled on a page at release.
    Flickable {
        id: pager
        objectName: "discoverPager"
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width * 3
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        function jumpToSelected() { contentX = pageState.selectIndex * width }
        // Whether a page shows at all. A page wholly out of view is made transparent, as in
        // HomePager.qml and for the same fault of Qt 6.4's software renderer: a clip made late in a
        // page beside the shown one would be drawn over the side bar.
        function shows(tab: Item): bool { return tab.x + tab.width > contentX && tab.x < contentX + width }
        Component.onCompleted: jumpToSelected()
        // A turn under way is ended on its page by the wheel, in the new size.
        onWidthChanged: {
            cancelFlick()
            if (!wheel.turning)
                jumpToSelected()
        }

        // A quick release turns the page in its direction; otherwise the nearer page wins.
        function settleFromRelease() {
            const velocity = horizontalVelocity
            let target = Math.round(page.position)
            if (velocity > 400)
                target = Math.ceil(page.position - 0.001)
            else if (velocity < -400)
                target = Math.floor(page.position + 0.001)
            target = Math.max(0, Math.min(2, target))
            cancelFlick()
            wheel.turnTo(target, 300)
        }
        onDraggingChanged: {
            if (dragging) {
                page.tapDriven = false
                return
            }
            settleFromRelease()
        }
        // The pager's own flick never decides where it stops: it starts after a drag's release
        // (settled above), and also from a press and a release with no drag between them, whose
        // moves went elsewhere (the window's edge dragged by the window manager ends over the
        // pager), which would leave it between two pages.
        onFlickStarted: settleFromRelease()
        onContentXChanged: pageState.handleAnimationPosition(page.position, page.tapDriven)

        Row {
            QZDiscoverPage {
                id: discoverTab
                width: pager.width
                height: pager.height
                opacity: pager.shows(discoverTab) ? 1 : 0
                onTabSwitch: type => pageState.switchTabBar(type)
                onScrolled: offset => pageState.handleColumnsScroll(offset)
            }
            QZDiscoverEventPage {
                id: eventTab
                width: pager.width
                height: pager.height
                opacity: pager.shows(eventTab) ? 1 : 0
            }
            DiscoverAllPage {
                id: topicsTab
                width: pager.width
                height: pager.height
                opacity: pager.shows(topicsTab) ? 1 : 0
            }
        }
    }

    // A sideways wheel or trackpad turns the pages as a drag does; a tap and a drag's release settle
    // the pager through it too, so one motion settles it and the tab follows where it ends.
    PagerWheel {
        id: wheel
        pager: pager
        onStarted: page.tapDriven = false
        onSettled: index => {
            pageState.handleIndexChange(index, false)
            page.tapDriven = false
        }
    }
}
