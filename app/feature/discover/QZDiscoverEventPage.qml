import QtQuick
import App

// The "事件" tab: the breaking-news carousel card, then one card per tracked event topic, in a list
// that refreshes by pulling and loads more at its end. A loading view covers it until the first
// refresh ends, and the no-network view when a refresh loaded neither list.
Item {
    id: root
    objectName: "discoverEventTab"

    readonly property alias state: eventState
    readonly property DiscoverEventViewmodel viewModel: eventState.viewModel
    readonly property alias refreshList: refresh

    QZDiscoverEventPageState {
        id: eventState
    }

    Component.onCompleted: root.refresh()
    Component.onDestruction: eventState.dispose()

    function refresh() {
        root.viewModel.refresh()
        reportLater.restart()
    }

    Timer {
        id: reportLater
        interval: 500
        onTriggered: eventState.report(false)
    }

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityLost: eventState.report(false)
        onScrollEnd: eventState.report(true)

        QZRefresh {
            id: refresh
            anchors.fill: parent
            controller: root.viewModel.controller
            model: root.viewModel.events
            footerExtent: 60
            onRefresh: root.refresh()
            onLoad: root.viewModel.loadMore()

            listView.header: DiscoverEventScrollingBar {
                width: refresh.width
                pageState: eventState
            }

            delegate: DiscoverEventCard {
                required property int index
                required property var model
                width: ListView.view ? ListView.view.width : 0
                cardIndex: index
                title: model.title
                rank: model.rank
                feeds: model.feeds
                onTapped: QZRouter.openSubject(eventState.tapEventTopic(model.topic, "2"), false, false, -1)
                onExposed: eventState.addExposed(model.topicId)
            }
        }
    }

    QZBlank {
        id: blank
        objectName: "discoverEventBlank"
        anchors.fill: parent
        visible: root.viewModel.isFirstLoad || root.viewModel.loadFailed
        status: root.viewModel.isFirstLoad ? BlankStatus.Loading : BlankStatus.NoNetworkError
        bgColor: Colors.colorsTheme("#FFF8F7FA", "#FF0B0B0D")
        showButton: true
        fixedHeight: true
        onBtnClick: root.refresh()
        // A retry that failed again brings the button back.
        Connections {
            target: root.viewModel
            function onRebuilt() { blank.rebuild() }
        }
    }
}
