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
    // A settle still under way must not report a tab change for a page that has gone.
    Component.onDestruction: settle.stop()

    function animateTo(index, duration) {
        if (index < 0 || index > 2)
            return
        previousIndex = pageState.selectIndex
        targetIndex = index
        if (index === pageState.selectIndex && Math.abs(position - index) < 0.001)
            return
        tapDriven = true
        pageState.handleIndexChange(index, true)
        settle.stop()
        settle.from = pager.contentX
        settle.to = index * pager.width
        settle.duration = duration
        settle.start()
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
        onWidthChanged: if (!settle.running) jumpToSelected()

        onDraggingChanged: {
            if (dragging) {
                settle.stop()
                page.tapDriven = false
                return
            }
            // A quick release turns the page in its direction; otherwise the nearer page wins.
            const velocity = horizontalVelocity
            let target = Math.round(page.position)
            if (velocity > 400)
                target = Math.ceil(page.position - 0.001)
            else if (velocity < -400)
                target = Math.floor(page.position + 0.001)
            target = Math.max(0, Math.min(2, target))
            cancelFlick()
            settle.stop()
            settle.from = contentX
            settle.to = target * width
            settle.duration = 300
            settle.start()
        }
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

    // A sideways wheel or trackpad turns the pages as a drag does.
    PagerWheel {
        pager: pager
        onStarted: {
            settle.stop()
            page.tapDriven = false
        }
        onSettled: index => pageState.handleIndexChange(index, false)
    }

    NumberAnimation {
        id: settle
        target: pager
        property: "contentX"
        easing.type: Easing.OutCubic
        onFinished: {
            if (!page.tapDriven)
                pageState.handleIndexChange(Math.round(page.position), false)
            page.tapDriven = false
        }
    }
}
