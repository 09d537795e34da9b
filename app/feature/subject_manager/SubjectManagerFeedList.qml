pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "账号自动同步" tab: the items synced from the topic's platform accounts, each deletable
// after a confirmation; a tip banner while the topic has no account attached.
Item {
    id: root
    objectName: "subjectManagerFeedList"

    property SubjectManagerHeaderListener headerListener: null
    property real headerHeight: 0
    property real pinnedHeight: 0
    property real bottomInset: 0
    property real screenHeight: height
    property string topicId: ""
    // The page's view model: its hasSources is this tab's tip notifier.
    property SubjectManagerVM pageVM: null
    signal listChanged()

    readonly property alias vm: listModel
    readonly property alias frame: listFrame
    property bool tipClosed: listModel.localTipBannerDidCloseShow()

    SubjectManagerFeedListVM {
        id: listModel
        topicId: root.topicId
        onDeleteFinished: deleted => { if (deleted) listChangedLater.restart() }
        Component.onCompleted: setContext(root)
    }
    Component.onDestruction: {
        listChangedLater.stop()
        listModel.dispose()
    }

    // The notice of a delete goes out once the delete's own handling is over; the timer ends with
    // the page, so a page closed meanwhile sends nothing.
    Timer {
        id: listChangedLater
        interval: 0
        onTriggered: root.listChanged()
    }

    Connections {
        target: root.pageVM
        function onHasSourcesChanged() { root.tipClosed = listModel.localTipBannerDidCloseShow() }
    }

    HalfScreenItem { id: confirmItem; text: "确认删除"; color: "#F2584E" }

    function askDelete(feedId) {
        HalfScreen.showList(root, [confirmItem], function(item) {
            listModel.confirmDelete(feedId)
        }, { title: "删除此内容", routeSettings: "hlfDialogDeleteComment" })
    }

    SubjectHeaderList {
        id: listFrame
        anchors.fill: parent
        headerListener: root.headerListener
        headerHeight: root.headerHeight
        pinnedHeight: root.pinnedHeight
        bottomInset: root.bottomInset
        screenHeight: root.screenHeight
        tipValue: root.pageVM ? root.pageVM.hasSources : null
        tipText: "选择任一平台账号后，账号更新的内容会自动同步到这里"
        emptyTitle: "赶快添加一个内容来源\n追踪你感兴趣的内容吧"
        doNotShowTip: root.tipClosed
        isEmpty: listModel.isEmpty
        isFirstLoading: listModel.isFirstLoading
        model: listModel.listRows
        refreshController: listModel.controller
        loadEnabled: !listModel.isEmpty
        onRefresh: listModel.startRefresh()
        onLoad: listModel.startLoadMore()
        onCloseTip: {
            listModel.closedBanner()
            root.tipClosed = true
        }
        rowDelegate: SubjectManagerFeedCell {
            property int row: -1
            width: root.width
            showDelete: true
            onDeleteTapped: root.askDelete(listModel.feedIdAt(row))
            onTapped: Navigation.openFeed(listModel.tapFeed(row), TrackPage.TrackPage.topicDetailInterest)
        }
    }
}
