pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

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
    MessageListPageViews { id: views }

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
        page: root
        firstRefresh: true
        firstRefreshView: views.loading
        footerExtent: 60
        showEmpty: vm.count === 0
        emptyView: vm.blankStatus === BlankStatus.NoDataError ? views.noData
                 : vm.blankStatus === BlankStatus.NoNetworkError ? views.noNetwork : null
        onRefresh: vm.startRefresh()
        onLoad: vm.startLoadMore()

        delegate: MessageCell {
            id: cell
            required property var model
            required property int index
            width: ListView.view ? ListView.view.width : 0
            title: cell.model.title
            content: cell.model.content
            showTime: cell.model.showTime
            isRead: cell.model.isRead
            onTapped: vm.openMessage(cell.index)
        }
    }
}
