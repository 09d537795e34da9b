pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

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
        onOpenFeedRequested: (feed, eventPage) => Navigation.openFeed(feed, eventPage)
        Component.onCompleted: setContext(root)
    }
    Component.onDestruction: listModel.dispose()

    QZRefresh {
        id: refresh
        anchors.fill: parent
        controller: listModel.controller
        model: listModel.listRows
        header: root.loadingHeader
        loadEnabled: listModel.count > 0
        topBouncing: false
        footerExtent: 60
        dark: AppScreenMedia.isDark
        onRefresh: listModel.startRefresh()
        onLoad: listModel.startLoadMore()

        // The topic header, then one cell per item; a cell draws its item's live record.
        delegate: BoundLoader {
            id: cell
            required property int kind
            required property int row
            required property var feed
            width: ListView.view ? ListView.view.width : 0
            fillWidth: true
            sourceComponent: kind === SubjectListRows.Header ? headerCell : feedCell

            Component {
                id: headerCell
                SubjectTopHeader {
                    width: root.width
                    pageState: root.pageState
                    listEmptyType: listModel.emptyType
                    pageHeight: root.height
                    onSubscribeTapped: root.subscribeTapped()
                }
            }
            Component {
                id: feedCell
                CommonFeedCell {
                    objectName: "subjectFeedCell"
                    width: root.width
                    feed: cell.feed
                    showFooter: true
                    showReadState: true
                    backgroundColor: Colors.colorsTheme("#FFFFFFFF", "#FF1C1D21")
                    onTapped: listModel.tapFeed(cell.row)
                }
            }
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
