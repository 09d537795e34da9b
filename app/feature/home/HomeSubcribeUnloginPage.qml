import QtQuick
import App.common
import App.common.widgets
import App.feature

// The home tab of a logged-out user: the prompt block, the banner and the recommended items,
// each with its topic row and subscribe button. Any re-tap of the home tab refreshes it.
Item {
    id: root
    objectName: "homeSubcribeUnloginPage"

    readonly property alias pageState: pageState
    readonly property SubscribeRecommendViewmodel vm: pageState.viewModel
    readonly property alias refreshList: refresh

    HomeSubcribeListPageState {
        id: pageState
        subscribedCount: 0
        refreshOnCreate: true
        anyIndexRefreshes: true
    }
    Component.onDestruction: pageState.dispose()

    Rectangle {
        anchors.fill: parent
        color: Colors.colorsTheme("#FFF8F7FA", "#FF111214")
    }

    QZListViewHandler {
        id: handler
        hasHeader: true
        sectionCount: 1
        sectionModels: root.vm ? [root.vm.recommends] : []
    }

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityLost: pageState.report(false)
        onScrollEnd: pageState.report(true)
    }

    QZRefresh {
        id: refresh
        anchors.fill: parent
        controller: root.vm ? root.vm.controller : null
        listHandler: handler
        page: root
        footerExtent: 60
        loadEnabled: root.vm !== null && root.vm.recommendCount > 0
        onRefresh: pageState.startRefresh()
        onLoad: pageState.startLoadMore()

        headerDelegate: Column {
            id: head
            property HomeSubcribeUnloginPage page: null
            readonly property bool shown: page !== null && page.vm !== null && page.vm.recommendCount > 0
            height: shown ? implicitHeight : 0
            visible: shown
            RecommendPage {
                width: head.width
                loggedIn: false
                onLoginRequested: Navigation.showLogin(head.page, { isFromSubscribeBtn: false, eventPage: TrackPage.TrackPage.subscribe })
            }
            RcmdHeaderWidget { width: head.width }
        }
        rowDelegate: Item {
            id: row
            property var indexPath
            property LiveFeed record: null
            property HomeSubcribeUnloginPage page: null
            readonly property int rowIndex: indexPath ? indexPath.row : -1
            height: card.height
            HomeRecommendCard {
                id: card
                width: row.width
                feed: row.record && row.page ? (row.record.feed, row.page.vm.recommends.feedOf(row.record)) : null
                liveTopic: row.record && row.page ? (row.record.topicId, row.page.vm.recommendTopicOf(row.record)) : null
                onTapped: {
                    const state = row.page.pageState
                    row.page.vm.markTapped(true, row.rowIndex)
                    const id = row.record ? row.record.id : ""
                    Navigation.openFeed(row.record, TrackPage.TrackPage.subscribe, "",
                                      changed => state.detailClosed(id, 100))
                }
            }
            FocusDetector {
                anchors.fill: parent
                policy: VisibilityPolicy.Center
                onVisibilityGained: {
                    if (row.page)
                        row.page.pageState.addExposure(row.page.vm.exposureText(true, row.rowIndex))
                }
            }
        }
    }

    HomeFeedLoading {
        anchors.fill: parent
        visible: root.vm !== null && root.vm.showLoading
    }

    // Nothing came: the invitation to log in (or, with a session, to discover topics).
    QZBlank {
        objectName: "homeUnloginBlank"
        anchors.fill: parent
        fixedHeight: true
        visible: root.vm !== null && !root.vm.isFirstLoading && root.vm.isFeedEmpty
                 && (root.vm.blankStatus === BlankStatus.NoDataError || root.vm.blankStatus === BlankStatus.NoNetworkError)
        status: root.vm !== null && root.vm.blankStatus === BlankStatus.NoDataError ? BlankStatus.NoDataError
                                                                                    : BlankStatus.NoNetworkError
        readonly property bool hasToken: pageState.hasToken()
        title: status === BlankStatus.NoDataError
               ? (hasToken ? "你订阅主题的内容将更新在这里" : "登录后可以在这里查看已订阅的内容") : ""
        noDataImage: ""
        buttonText: status === BlankStatus.NoDataError ? (hasToken ? "发现更多主题" : "登录") : "点击重试"
        showButton: true
        showLoadingWhenBtnClick: status !== BlankStatus.NoDataError
        onBtnClick: st => {
            if (st === BlankStatus.NoDataError) {
                if (!hasToken) {
                    Navigation.showLogin(root, { isFromSubscribeBtn: false, eventPage: TrackPage.TrackPage.subscribe })
                } else {
                    Navigation.openDiscover(0)
                    pageState.trackDiscoveryClick()
                }
                return
            }
            root.vm.showLoading = true
            pageState.startRefresh()
        }
    }
}
