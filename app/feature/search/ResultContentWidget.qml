pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "内容" tab: every matching content, page by page; nothing found or the no-network blank
// when the list is empty.
Item {
    id: root
    objectName: "resultContentWidget"
    property ResultContentViewModel contentViewModel
    property int trackPage: -1
    readonly property alias list: refresh

    EasyRefreshController { id: controller }
    SearchResultReporter { id: reporter; tab: 2 }
    Component.onDestruction: controller.dispose()
    ResultContentViews { id: views }

    Timer {
        interval: 200
        running: true
        onTriggered: {
            controller.finishLoad(!root.contentViewModel.hasMore)
            reporter.report(false)
        }
    }

    // A new search or a retry starts the tab over: at the top, with the footer of the new result
    // (the last result's no-more would keep its further pages from loading).
    function startOver() {
        refresh.engine.jumpTo(0)
        controller.qzFinishRefresh(root.contentViewModel.hasMore)
    }
    Connections {
        target: root.contentViewModel
        function onFirstPageHandled() { root.startOver() }
    }

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityLost: reporter.report(false)
        onScrollEnd: reporter.report(true)

        QZRefresh {
            id: refresh
            anchors.fill: parent
            controller: controller
            model: root.contentViewModel.feeds
            refreshEnabled: false
            loadEnabled: root.contentViewModel.feedCount > 0
            footerExtent: 60
            showEmpty: root.contentViewModel.feedCount === 0
            dark: AppScreenMedia.isDark
            onLoad: root.contentViewModel.loadMore(controller)
            page: root
            emptyView: root.contentViewModel.isSuccess ? views.blank : views.noNetwork

            delegate: SearchFeedCell {
                id: cell
                required property var model
                required property int index
                width: ListView.view ? ListView.view.width : 0
                topMargin: index === 0 ? 10 : 14
                textStyled: model.textStyled
                topicTitle: model.topicTitle
                showTime: model.showTime
                isLast: model.isLast
                onTapped: Navigation.openFeed(cell.model.feed, root.trackPage)
                onExposed: reporter.addFeed(cell.model.feedId)
            }
        }
    }
}
