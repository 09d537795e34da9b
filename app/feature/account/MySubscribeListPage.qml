pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// "我订阅的主题(n)" (route "mySubscribeListPage"): every topic the user subscribes to, with its
// update and push marks and a subscribe button. Changes made anywhere move the count and the rows.
Rectangle {
    id: root
    objectName: "mySubscribeListPage"
    property string routeName: ""
    readonly property alias viewModel: vm
    readonly property alias list: refresh

    color: Colors.backGround

    SubscribeListVM {
        id: vm
        followSubjectEvents: true
    }
    EasyRefreshController { id: controller }
    Component.onCompleted: {
        vm.refresh(controller)
        vm.blankStatus = BlankStatus.Loading
    }
    Component.onDestruction: {
        controller.dispose()
        vm.dispose()
    }
    function retry() { vm.refresh(controller) }
    MySubscribeListPageViews { id: views }

    QZAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "我订阅的主题(" + vm.subscribedCount + ")"
    }

    QZRefresh {
        id: refresh
        objectName: "mySubscribeList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        controller: controller
        model: vm.topics
        page: root
        footerExtent: 60
        showEmpty: vm.topicCount === 0
        emptyView: vm.blankStatus === BlankStatus.NoDataError ? views.noData
                 : vm.blankStatus === BlankStatus.NoNetworkError ? views.noNetwork : null
        onRefresh: vm.refresh(controller)
        onLoad: vm.load(controller)

        delegate: SubscribeListCell {
            id: cell
            required property var model
            required property int index
            width: ListView.view ? ListView.view.width : 0
            title: cell.model.title
            description: cell.model.description
            icon: cell.model.icon
            isEvent: cell.model.isEvent
            isOffline: cell.model.isOffline
            isPushOn: cell.model.isPushOn
            isSubscribed: cell.model.isSubscribed
            updateText: cell.model.updateText
            onTapped: Navigation.openSubject(cell.model.topic, false, true, TrackPage.TrackPage.mySubscribed)
            onSubscribeTapped: vm.subscribeAt(cell.index, root)
        }
    }
}
