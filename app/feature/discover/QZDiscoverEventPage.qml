pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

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
    Component.onDestruction: {
        reportLater.stop()
        eventState.dispose()
    }

    function refresh() {
        root.viewModel.refresh()
        reportLater.restart()
    }

    Timer {
        id: reportLater
        interval: 500
        onTriggered: eventState.report(false)
    }

    // The carousel card heads the list; one row per event card.
    QZListViewHandler {
        id: handler
        hasHeader: true
        sectionCount: 1
        rowCountOf: section => root.viewModel.events.count
    }
    Connections {
        target: root.viewModel.events
        function onCountChanged() { handler.reload() }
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
            listHandler: handler
            footerExtent: 60
            onRefresh: root.refresh()
            onLoad: root.viewModel.loadMore()

            headerDelegate: DiscoverEventScrollingBar {
                width: root.width
                pageState: eventState
            }

            rowDelegate: DiscoverEventCard {
                id: card
                property var indexPath
                readonly property var row: root.viewModel.events.get(indexPath ? indexPath.row : -1)
                width: root.width
                cardIndex: indexPath ? indexPath.row : 0
                title: row.title || ""
                rank: row.rank || ""
                feeds: row.feeds || []
                onTapped: Navigation.openSubject(eventState.tapEventTopic(card.row.topic, "2"), false, false, -1)
                onExposed: eventState.addExposed(card.row.topicId || 0)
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
    }
}
