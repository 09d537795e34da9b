import QtQuick
import App.common
import App.common.widgets
import App.feature

// The page of one subscribed topic in the home tab: its items as cards without a topic line,
// refreshed once after its first frame, paged at its end. When its topic is the one selected in
// the top bar it remembers the newest item time shown (the top bar's new-content dot).
Item {
    id: root
    objectName: "homeTopicFeedPage"

    property string topicId: ""
    property int pageIndex: 1
    property string selectedTopicId: "-1"
    property bool hasTopBar: false
    readonly property alias pageState: pageState
    readonly property SubscribeRecommendViewmodel vm: pageState.viewModel
    readonly property alias refreshList: refresh

    HomeTopicFeedPageState {
        id: pageState
        topicId: root.topicId
        pageIndex: root.pageIndex
        selectedTopicId: root.selectedTopicId
        hasTopBar: root.hasTopBar
    }
    Component.onDestruction: pageState.dispose()

    Rectangle {
        anchors.fill: parent
        color: Colors.colorsTheme("#FFF8F7FA", "#FF111214")
    }

    QZListViewHandler {
        id: handler
        sectionCount: 1
        sectionModels: root.vm ? [root.vm.userFeeds] : []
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
        firstRefresh: true
        firstRefreshView: Component {
            HomeFeedLoading {
                property HomeTopicFeedPage page: null
                visible: page !== null && page.vm !== null && page.vm.showLoading
            }
        }
        onRefresh: pageState.startRefresh()
        onLoad: pageState.startLoadMore()

        rowDelegate: Item {
            id: row
            property var indexPath
            property LiveFeed record: null
            property HomeTopicFeedPage page: null
            readonly property int rowIndex: indexPath ? indexPath.row : -1
            height: cell.height
            HomeSubscribeFeedCell {
                id: cell
                width: row.width
                showTopic: false
                feed: row.record && row.page ? (row.record.feed, row.page.vm.userFeeds.feedOf(row.record)) : null
                onTapped: {
                    const state = row.page.pageState
                    row.page.vm.markTapped(false, row.rowIndex)
                    row.page.vm.markTopicSubscribed(false, row.rowIndex)
                    const id = row.record ? row.record.id : ""
                    Navigation.openFeed(row.record, TrackPage.TrackPage.topicDetailInterest, "",
                                      changed => state.detailClosed(id, 100))
                }
            }
            FocusDetector {
                anchors.fill: parent
                policy: VisibilityPolicy.Center
                onVisibilityGained: {
                    if (row.page)
                        row.page.pageState.addExposure(row.page.vm.exposureText(false, row.rowIndex, row.page.topicId))
                }
            }
        }
    }

    HomeFeedBlank {
        anchors.fill: parent
        vm: root.vm
        onRetry: pageState.startRefresh()
    }
}
