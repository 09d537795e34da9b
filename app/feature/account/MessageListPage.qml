import QtQuick
import App

// "消息" (route "MessageListPage"): the user's notification messages, newest first, paged from the
// message host; the unread ones carry a red dot until tapped. Opening the page clears the unread
// count.
Rectangle {
    id: root
    objectName: "messageListPage"
    property string routeName: ""
    readonly property alias viewModel: vm
    readonly property alias list: refresh

    color: Colors.backGround

    MessageListVM {
        id: vm
        Component.onCompleted: setContext(root)
    }
    Component.onDestruction: vm.dispose()

    QZAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "消息"
    }

    QZRefresh {
        id: refresh
        objectName: "messageList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        controller: vm.controller
        model: vm.messages
        firstRefresh: true
        firstRefreshView: Item {
            LoadingWidget {
                objectName: "messageLoading"
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
        footerExtent: 60
        showEmpty: vm.count === 0
        emptyView: vm.blankStatus === BlankStatus.NoDataError ? noData
                 : vm.blankStatus === BlankStatus.NoNetworkError ? noNetwork : null
        onRefresh: vm.startRefresh()
        onLoad: vm.startLoadMore()

        delegate: MessageCell {
            required property var model
            required property int index
            width: ListView.view ? ListView.view.width : 0
            title: model.title
            content: model.content
            showTime: model.showTime
            isRead: model.isRead
            onTapped: vm.openMessage(index)
        }
    }

    Component {
        id: noData
        QZBlank {
            objectName: "messageEmpty"
            status: BlankStatus.NoDataError
            title: "暂无消息通知"
        }
    }
    Component {
        id: noNetwork
        QZBlank {
            id: failed
            objectName: "messageNoNetwork"
            status: BlankStatus.NoNetworkError
            title: "暂无消息通知"
            showButton: true
            onBtnClick: vm.startRefresh()
            Connections {
                target: vm
                function onRebuilt() { failed.rebuild() }
            }
        }
    }
}
