import QtQuick
import App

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
        firstRefresh: true
        firstRefreshView: Item {
            LoadingWidget {
                objectName: "myCollectionLoading"
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
        footerExtent: 60
        showEmpty: vm.count === 0
        emptyView: vm.blankStatus === BlankStatus.NoDataError ? noData
                 : vm.blankStatus === BlankStatus.NoNetworkError ? noNetwork : null
        onRefresh: vm.refresh(controller)
        onLoad: vm.load(controller)

        delegate: CommonFeedCell {
            required property var model
            required property int index
            width: ListView.view ? ListView.view.width : 0
            feed: model.feed
            showTopic: true
            showFooter: true
            showCollection: true
            // The row holds the item's live instance: what the detail page changes shows here.
            onTapped: QZRouter.openFeed(vm.tapFeed(index), 22 /* TrackPage.favorites */)
            onCollectionChanged: collected => vm.setCollectedAt(index, collected)
        }
    }

    Component {
        id: noData
        QZBlank {
            objectName: "myCollectionEmpty"
            status: BlankStatus.NoDataError
            noDataImage: "images/img_wuneirong_normal.svg"
            title: "还没有收藏任何内容哦"
        }
    }
    Component {
        id: noNetwork
        QZBlank {
            id: failed
            objectName: "myCollectionNoNetwork"
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: vm.refresh(controller)
            // A retry that failed again brings the button back.
            Connections {
                target: vm
                function onChanged() { failed.rebuild() }
            }
        }
    }
}
