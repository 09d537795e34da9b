import QtQuick
import App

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
        footerExtent: 60
        showEmpty: vm.topicCount === 0
        emptyView: vm.blankStatus === BlankStatus.NoDataError ? noData
                 : vm.blankStatus === BlankStatus.NoNetworkError ? noNetwork : null
        onRefresh: vm.refresh(controller)
        onLoad: vm.load(controller)

        delegate: SubscribeListCell {
            required property var model
            required property int index
            width: ListView.view ? ListView.view.width : 0
            title: model.title
            description: model.description
            icon: model.icon
            isEvent: model.isEvent
            isOffline: model.isOffline
            isPushOn: model.isPushOn
            isSubscribed: model.isSubscribed
            updateText: model.updateText
            onTapped: QZRouter.openSubject(model.topic, false, true, 8 /* TrackPage.mySubscribed */)
            onSubscribeTapped: vm.subscribeAt(index, root)
        }
    }

    Component {
        id: noData
        QZBlank {
            objectName: "mySubscribeEmpty"
            status: BlankStatus.NoDataError
            noDataImage: "images/img_wudingyue_normal.svg"
            title: "你还没有订阅任何主题哦~"
            buttonText: "添加订阅"
            showButton: true
            showLoadingWhenBtnClick: false
            // The main tab page leaves every pushed page and shows the discover tab.
            onBtnClick: QZRouter.openDiscover(0)
        }
    }
    Component {
        id: noNetwork
        QZBlank {
            id: failed
            objectName: "mySubscribeNoNetwork"
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: vm.refresh(controller)
            Connections {
                target: vm
                function onChanged() { failed.rebuild() }
            }
        }
    }
}
