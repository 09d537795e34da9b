pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// "我的收藏" (route "myCollectionPage"): the user's favourite feeds, newest first as the server
// orders them, refreshed on opening and paged as the list reaches its end.
Rectangle {
    id: root
    objectName: "myCollectionPage"
    property string routeName: ""
    readonly property alias viewModel: vm
    readonly property alias list: refresh

    color: Colors.backGround

    MyCollectionViewModel { id: vm }
    EasyRefreshController { id: controller }
    Component.onDestruction: controller.dispose()
    function retry() { vm.refresh(controller) }
    MyCollectionPageViews { id: views }

    QZAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "我的收藏"
    }

    QZRefresh {
        id: refresh
        objectName: "myCollectionList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        controller: controller
        model: vm.feeds
        page: root
        firstRefresh: true
        firstRefreshView: views.loading
        footerExtent: 60
        showEmpty: vm.count === 0
        emptyView: vm.blankStatus === BlankStatus.NoDataError ? views.noData
                 : vm.blankStatus === BlankStatus.NoNetworkError ? views.noNetwork : null
        onRefresh: vm.refresh(controller)
        onLoad: vm.load(controller)

        delegate: CommonFeedCell {
            id: cell
            required property var model
            required property int index
            width: ListView.view ? ListView.view.width : 0
            feed: cell.model.feed
            showTopic: true
            showFooter: true
            showCollection: true
            // The row holds the item's live instance: what the detail page changes shows here.
            onTapped: Navigation.openFeed(vm.tapFeed(cell.index), TrackPage.TrackPage.favorites)
            onCollectionChanged: collected => vm.setCollectedAt(cell.index, collected)
        }
    }
}
