pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// "最近阅读" (route "MyRecentReadListPage"): the local read history, most recently read first, in day
// sections ("今天", "昨天", dates) whose header stays at the top while its rows scroll past.
Rectangle {
    id: root
    objectName: "myRecentReadListPage"
    property string routeName: ""
    readonly property alias viewModel: vm
    readonly property alias list: refresh

    color: Colors.backGround

    RecentReadListVM { id: vm }
    EasyRefreshController { id: controller }
    Component.onCompleted: vm.beginLoad(controller)
    Component.onDestruction: {
        controller.dispose()
        vm.dispose()
    }
    function retry() { vm.beginLoad(controller) }
    MyRecentReadListPageViews { id: views }

    QZAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "最近阅读"
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        QZRefresh {
            id: refresh
            objectName: "recentReadList"
            anchors.fill: parent
            controller: controller
            model: vm.rows
            refreshEnabled: false
            page: root
            footerExtent: 60
            showEmpty: vm.isEmpty
            emptyView: vm.blankStatus === BlankStatus.Loading ? views.loading
                     : vm.blankStatus === BlankStatus.NoDataError ? views.noData
                     : vm.blankStatus === BlankStatus.NoNetworkError ? views.noNetwork : null
            onLoad: vm.load(controller)

            delegate: Loader {
                id: row
                required property var model
                required property int index
                width: ListView.view ? ListView.view.width : 0
                sourceComponent: row.model.isHeader ? views.header : views.cell

                Binding {
                    target: row.item as RecentReadSectionHeader
                    property: "title"
                    value: row.model.sectionTitle
                }
                Binding {
                    target: row.item as CommonFeedCell
                    property: "feed"
                    value: row.model.feed
                }
                Connections {
                    target: row.item as CommonFeedCell
                    function onTapped() { Navigation.openFeed(vm.tapFeed(row.index), TrackPage.TrackPage.footPrint) }
                }
            }
        }

        // The header of the section at the top of the list stays in place while its rows scroll
        // past; the next section's header pushes it up.
        RecentReadSectionHeader {
            id: sticky
            objectName: "recentReadStickyHeader"
            readonly property ListView view: refresh.listView
            readonly property int topRow: vm.rows.count, view ? view.indexAt(8, view.contentY) : -1
            readonly property Item nextHeader: {
                if (!view || topRow < 0)
                    return null
                const next = view.itemAtIndex(topRow + 1)
                return next && next.item && next.item.objectName === "recentReadSectionHeader" ? next : null
            }
            width: body.width
            visible: !vm.isEmpty && topRow >= 0 && view.contentY > view.originY
            title: topRow >= 0 ? vm.rows.sectionTitleAt(topRow) : ""
            y: nextHeader ? Math.min(0, nextHeader.y - view.contentY - height) : 0
        }
    }
}
