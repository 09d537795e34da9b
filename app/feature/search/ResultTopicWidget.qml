pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "主题" tab: every matching topic, page by page; nothing found or the no-network blank when
// the list is empty.
Item {
    id: root
    objectName: "resultTopicWidget"
    property ResultTopicViewModel topicViewModel
    property int trackPage: -1
    readonly property alias list: refresh

    EasyRefreshController { id: controller }
    SearchResultReporter { id: reporter; tab: 1 }
    Component.onDestruction: controller.dispose()
    ResultTopicViews { id: views }

    Timer {
        interval: 200
        running: true
        onTriggered: {
            controller.finishLoad(!root.topicViewModel.hasMore)
            reporter.report(false)
        }
    }

    // A new search or a retry starts the tab over: at the top, with the footer of the new result
    // (the last result's no-more would keep its further pages from loading).
    function startOver() {
        refresh.engine.jumpTo(0)
        controller.qzFinishRefresh(root.topicViewModel.hasMore)
    }
    Connections {
        target: root.topicViewModel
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
            model: root.topicViewModel.topics
            refreshEnabled: false
            loadEnabled: root.topicViewModel.topicCount > 0
            footerExtent: 60
            showEmpty: root.topicViewModel.topicCount === 0
            dark: AppScreenMedia.isDark
            onLoad: root.topicViewModel.loadMore(controller)
            page: root
            emptyView: root.topicViewModel.isSuccess ? views.blank : views.noNetwork

            delegate: SearchTopicCell {
                id: cell
                required property var model
                width: ListView.view ? ListView.view.width : 0
                topMargin: 18
                topic: model.topic
                titleStyled: model.titleStyled
                descriptionStyled: model.descriptionStyled
                showDescription: model.showDescription
                icon: model.icon
                isEvent: model.isEvent
                isSubscribed: model.isSubscribed
                subscribeText: model.subscribeText
                trackPage: root.trackPage
                onExposed: reporter.addTopic(cell.model.topicId)
            }
        }
    }
}
