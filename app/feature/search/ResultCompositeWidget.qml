pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "综合" tab: up to three matching topics ("查看更多" opens the "主题" tab when there are more),
// then the matching contents; without topics but with contents a create-topic box comes first.
Item {
    id: root
    objectName: "resultCompositeWidget"
    property ResultTopicViewModel topicViewModel
    property ResultContentViewModel contentViewModel
    property int trackPage: -1
    readonly property alias list: refresh
    signal moreTopics()

    EasyRefreshController { id: controller }
    SearchResultReporter { id: reporter; tab: 0 }
    Component.onDestruction: controller.dispose()
    ResultCompositeViews { id: views }

    function handRow(item, row) {
        if ("row" in item)
            item.row = row
        if ("page" in item)
            item.page = root
    }

    ResultCompositeModel {
        id: rows
        topicViewModel: root.topicViewModel
        contentViewModel: root.contentViewModel
    }

    Timer {
        interval: 200
        running: true
        onTriggered: {
            controller.finishLoad(!root.contentViewModel.hasMore)
            reporter.report(false)
        }
    }

    // A new search or a retry starts the tab over: at the top, with the footer of the new contents
    // (the last result's no-more would keep their further pages from loading). A footer still
    // loading more contents is ended by that load.
    function startOver() {
        if (root.contentViewModel.isLoading)
            return
        refresh.engine.jumpTo(0)
        controller.qzFinishRefresh(root.contentViewModel.hasMore)
    }
    Connections {
        target: root.topicViewModel
        function onFirstPageHandled() { root.startOver() }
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
            model: rows
            refreshEnabled: false
            loadEnabled: root.contentViewModel.feedCount > 0
            footerExtent: 60
            showEmpty: rows.count === 0
            dark: AppScreenMedia.isDark
            onLoad: root.contentViewModel.loadMore(controller)
            page: root
            emptyView: root.topicViewModel.isSuccess && root.contentViewModel.isSuccess ? views.blank : views.noNetwork

            delegate: Loader {
                id: row
                required property var model
                required property int kind
                width: ListView.view ? ListView.view.width : 0
                sourceComponent: kind === ResultCompositeModel.TopicTitle ? views.topicTitle
                               : kind === ResultCompositeModel.Topic ? views.topicCell
                               : kind === ResultCompositeModel.MoreTopics ? views.moreTopics
                               : kind === ResultCompositeModel.TopicGap ? views.topicGap
                               : kind === ResultCompositeModel.CreateBox ? views.createBox
                               : kind === ResultCompositeModel.FeedHead ? views.feedHead
                               : views.feedCell
                onLoaded: root.handRow(item, row)

                Connections {
                    target: row.item as SearchTopicCell
                    function onExposed() { reporter.addTopic(row.model.topicId) }
                }
                Connections {
                    target: row.item as SearchFeedCell
                    function onTapped() { Navigation.openFeed(row.model.feed, root.trackPage) }
                    function onExposed() { reporter.addFeed(row.model.feedId) }
                }
            }
        }
    }
}
