pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets

// The body of the created-topics and the applications pages: the paged list of cards, its first
// loading indicator, its empty view, and the no-network blank over it after a failed first page.
Item {
    id: root

    property var vm: null
    property int page: TrackPage.TrackPage.myCreTopics
    property Component emptyView: null
    readonly property alias list: refresh

    EasyRefreshController { id: controller }
    Component.onCompleted: if (vm) vm.controller = controller
    Component.onDestruction: controller.dispose()

    QZRefresh {
        id: refresh
        objectName: "createTopicList"
        anchors.fill: parent
        controller: controller
        model: root.vm ? root.vm.count : 0
        firstRefresh: true
        firstRefreshView: Item {
            LoadingWidget {
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
        showEmpty: root.vm !== null && root.vm.isEmpty
        emptyView: root.emptyView
        // A pull while a page loads does nothing but must not leave the header spinning.
        onRefresh: root.vm.isLoading ? controller.finishRefresh() : root.vm.refresh()
        onLoad: root.vm.isLoading ? controller.finishLoad(false) : root.vm.loadMore()

        delegate: CreateSubjectCard {
            required property int index
            row: index
            vm: root.vm
            page: root.page
            // Reading count ties the card to every change of the list.
            topic: root.vm.count >= 0 ? root.vm.topicAt(index) : root.vm.topicAt(-1)
        }
    }

    QZBlank {
        objectName: "createTopicNoNetwork"
        anchors.fill: parent
        visible: root.vm !== null && root.vm.showNetError
        status: BlankStatus.NoNetworkError
        showButton: true
        onBtnClick: root.vm.refresh()
    }
}
