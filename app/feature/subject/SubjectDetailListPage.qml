import QtQuick
import App

// The interest topic's content: the topic header as the first row, then one cell per feed item,
// pulled to refresh and paged at its end. Its first page waits for the topic's detail.
Item {
    id: root
    objectName: "subjectDetailListPage"

    property SubjectDetailPageState pageState: null
    property QZHeader loadingHeader: null
    signal subscribeTapped()

    readonly property alias listVM: listModel
    readonly property alias refreshList: refresh

    SubjectDetailListVM {
        id: listModel
        pageState: root.pageState
        onRebuilt: handler.reload()
        onOpenFeedRequested: (feed, eventPage) => QZRouter.openFeed(feed, eventPage, "",
                                                                    changed => { if (changed) changedTimer.restart() })
        Component.onCompleted: setContext(root)
    }
    Component.onDestruction: listModel.dispose()

    // The detail page may have changed the item (read count, reactions): show it a moment later.
    Timer {
        id: changedTimer
        interval: 100
        onTriggered: handler.reload()
    }

    QZListViewHandler {
        id: handler
        hasHeader: true
        sectionCount: 1
        rowCountOf: section => listModel.count
    }

    QZRefresh {
        id: refresh
        anchors.fill: parent
        controller: listModel.controller
        listHandler: handler
        header: root.loadingHeader
        loadEnabled: listModel.count > 0
        topBouncing: false
        footerExtent: 60
        dark: AppScreenMedia.isDark
        onRefresh: listModel.refreshDataDetached()
        onLoad: listModel.loadMoreDetached()

        headerDelegate: SubjectTopHeader {
            width: root.width
            pageState: root.pageState
            listEmptyType: listModel.emptyType
            pageHeight: root.height
            onSubscribeTapped: root.subscribeTapped()
        }
        rowDelegate: CommonFeedCell {
            property var indexPath
            objectName: "subjectFeedCell"
            width: root.width
            feed: indexPath ? listModel.feedAt(indexPath.row) : null
            showFooter: true
            showReadState: true
            backgroundColor: Colors.colorsTheme("#FFFFFFFF", "#FF1C1D21")
            onTapped: listModel.tapFeed(indexPath.row)
        }
    }

    // The header and the background follow the list: its offset, or minus the pulled distance.
    Connections {
        target: refresh.engine
        function onGeometryChanged() { root.followScroll() }
    }
    function followScroll() {
        if (!root.pageState)
            return
        const pulled = root.loadingHeader ? root.loadingHeader.linkNotifier.pulledExtent : 0
        root.pageState.scrollValue = pulled > 0 ? -pulled : Math.max(0, refresh.engine.pixels)
    }
}
