import QtQuick
import App.common
import App.common.widgets
import App.feature

// The combined page ("综合") of the home tab: the subscribed feed with each card's topic line or,
// without subscriptions, the prompt block, the banner and the recommended cards. Pulled to
// refresh, paged at its end; the rows seen are reported; a tap opens the item.
Item {
    id: root
    objectName: "homeSubcribeListPage"

    property int subscribedCount: 0
    property bool refreshOnCreate: false
    property bool loggedIn: true
    readonly property alias pageState: pageState
    readonly property SubscribeRecommendViewmodel vm: pageState.viewModel
    readonly property alias refreshList: refresh

    HomeSubcribeListPageState {
        id: pageState
        subscribedCount: root.subscribedCount
        refreshOnCreate: root.refreshOnCreate
        onScrollToTopRequested: refresh.engine.jumpTo(0)
    }
    Component.onDestruction: pageState.dispose()

    Rectangle {
        anchors.fill: parent
        color: Colors.colorsTheme("#FFF8F7FA", "#FF111214")
    }

    // The subscribed feed, then the recommended one: the rows follow the lists' own inserts and
    // removals, and the cells follow their live items (the detail page writes into the same ones).
    QZListViewHandler {
        id: handler
        hasHeader: true
        sectionCount: 2
        sectionModels: root.vm ? [root.vm.userFeeds, root.vm.recommends] : []
    }

    function openFeed(recommend, row, record) {
        if (!recommend)
            root.vm.markTopicSubscribed(false, row)
        const id = record ? record.id : ""
        Navigation.openFeed(record, TrackPage.TrackPage.subscribe, "", changed => pageState.detailClosed(id, 101))
    }

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityLost: pageState.report(false)
        onScrollEnd: pageState.report(true)
    }

    // How far the refresh header is pulled: the home page brings a collapsed top bar back.
    signal headerPulled(real extent)
    // The wheel turned up at the list's top: to the home page, a pull by mouse.
    signal topWheeled()
    Connections {
        target: refresh.headerInUse ? refresh.headerInUse.linkNotifier : null
        function onChanged() { root.headerPulled(refresh.headerInUse.linkNotifier.pulledExtent) }
    }

    QZRefresh {
        id: refresh
        anchors.fill: parent
        onWheelPastTop: root.topWheeled()
        controller: root.vm ? root.vm.controller : null
        listHandler: handler
        page: root
        footerExtent: 60
        onRefresh: pageState.startRefresh()
        onLoad: pageState.startLoadMore()

        headerDelegate: Column {
            id: head
            property HomeSubcribeListPage page: null
            readonly property bool shown: page !== null && page.vm !== null && page.vm.recommendCount > 0
            height: shown ? implicitHeight : 0
            visible: shown
            RecommendPage {
                width: head.width
                loggedIn: head.page !== null && head.page.loggedIn
                onLoginRequested: Navigation.showLogin(head.page, { isFromSubscribeBtn: false, eventPage: TrackPage.TrackPage.subscribe })
                onDiscoverRequested: { head.page.pageState.trackDiscoveryClick(); Navigation.openDiscover(0) }
            }
            RcmdHeaderWidget { width: head.width }
        }
        rowDelegate: Item {
            id: row
            property var indexPath
            property LiveFeed record: null
            property HomeSubcribeListPage page: null
            readonly property bool recommend: indexPath ? indexPath.section === 1 : false
            readonly property int rowIndex: indexPath ? indexPath.row : -1
            height: cellLoader.height
            Loader {
                id: cellLoader
                width: parent.width
                sourceComponent: row.recommend ? recommendCell : subscribedCell
            }
            // The cell is handed the item and the topic here, and its tap goes to the page.
            Component {
                id: subscribedCell
                HomeSubscribeFeedCell { showTopic: true }
            }
            Component {
                id: recommendCell
                HomeRecommendCard { }
            }
            Binding {
                target: cellLoader.item
                property: "feed"
                value: row.record && row.page ? (row.record.feed, (row.recommend ? row.page.vm.recommends : row.page.vm.userFeeds).feedOf(row.record)) : null
            }
            Binding {
                target: cellLoader.item as HomeRecommendCard
                property: "liveTopic"
                value: row.record && row.page ? (row.record.topicId, row.page.vm.recommendTopicOf(row.record)) : null
            }
            Connections {
                target: cellLoader.item
                function onTapped() {
                    row.page.vm.markTapped(row.recommend, row.rowIndex)
                    row.page.openFeed(row.recommend, row.rowIndex, row.record)
                }
            }
            FocusDetector {
                anchors.fill: parent
                policy: VisibilityPolicy.Center
                onVisibilityGained: {
                    if (row.page)
                        row.page.pageState.addExposure(row.page.vm.exposureText(row.recommend, row.rowIndex))
                }
            }
        }
    }

    HomeFeedLoading {
        anchors.fill: parent
        visible: root.vm !== null && root.vm.showLoading
    }

    HomeFeedBlank {
        anchors.fill: parent
        vm: root.vm
        onRetry: pageState.startRefresh()
    }
}
