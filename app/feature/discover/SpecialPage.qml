pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// A featured collection ("specialDetailPage"): the collection's darkened icon behind a tall header
// with its name and "专题词义：", then its topics 20 at a time. The bar over it starts transparent
// and turns solid with the name as the list moves up; pulling down stretches the picture.
Rectangle {
    id: root
    objectName: "specialPage"

    property string routeName: ""
    property var routeArguments

    readonly property alias state: pageState
    readonly property alias refreshList: refresh
    readonly property alias appBar: bar
    readonly property real topHeight: 196 + AppScreenMedia.safaTop + 10
    // The list's offset, or minus the distance it is pulled down.
    property real scrollValue: 0

    color: Colors.backGround

    SpecialPageState {
        id: pageState
        specialData: root.routeArguments
    }
    Component.onDestruction: pageState.dispose()

    QZListViewHandler {
        id: handler
        hasHeader: true
        sectionCount: 1
        rowCountOf: section => pageState.specialListViewModel.topicCount
    }
    Connections {
        target: pageState.specialListViewModel.topics
        function onCountChanged() { handler.reload() }
        function onDataChanged() { handler.reload() }
    }
    Connections {
        target: refresh.engine
        function onGeometryChanged() {
            const pulled = fakeLoadingHeader.linkNotifier.pulledExtent
            root.scrollValue = pulled > 0 ? -pulled : Math.max(0, refresh.engine.pixels)
        }
    }

    SubjectProfileHeaderBackground {
        width: parent.width
        iconUrl: pageState.icon
        headerHeight: root.topHeight
        scrollValue: root.scrollValue
    }

    QZHeader {
        id: fakeLoadingHeader
        textColor: "transparent"
        color: "white"
        extent: 90
        triggerDistance: 90
    }

    QZRefresh {
        id: refresh
        anchors.fill: parent
        controller: pageState.specialListViewModel.refreshController
        listHandler: handler
        header: fakeLoadingHeader
        loadEnabled: pageState.specialListViewModel.topicCount > 0
        firstRefresh: true
        firstRefreshView: Item {
            LoadingWidget {
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
        taskIndependence: true
        footerExtent: 60
        onRefresh: pageState._refresh()
        onLoad: pageState._loadMore()

        headerDelegate: Column {
            width: root.width
            Item {
                objectName: "specialDetailBlock"
                width: parent.width
                height: root.topHeight + 2
                Column {
                    x: 14
                    y: 64 + AppScreenMedia.safaTop
                    width: parent.width - 28
                    spacing: 14
                    Text {
                        objectName: "specialName"
                        width: parent.width
                        text: SmallText.fitLines(pageState.name, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        color: "white"
                        wrapMode: Text.WrapAnywhere
                        elide: Text.ElideRight
                        maximumLineCount: 2
                    }
                    Text {
                        objectName: "specialBrief"
                        visible: pageState.brief.length > 0
                        width: parent.width
                        text: SmallText.fitLines("专题词义：" + pageState.brief, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: "white"
                        wrapMode: Text.WrapAnywhere
                        elide: Text.ElideRight
                        maximumLineCount: 3
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 12
                    radius: 10
                    color: root.color
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 6
                        color: root.color
                    }
                }
            }
            Item {
                // The list releases this row (its parent and the page's ids go first) as the page
                // goes: nothing here may be read then.
                readonly property var list: pageState ? pageState.specialListViewModel : null
                width: parent.width
                visible: !!list && list.topicCount === 0 && !list.isLoading && list.hasRequested
                height: visible ? Math.max(200, root.height - root.topHeight - 2) : 0
                QZBlank {
                    id: specialEmpty
                    objectName: "specialEmpty"
                    width: parent.width
                    height: parent.height
                    readonly property bool noData: !!parent && !!parent.list && parent.list.emptyType === 1
                    status: noData ? BlankStatus.NoDataError : BlankStatus.NoNetworkError
                    title: noData ? "别急～新一波小鱼正在靠近" : ""
                    noDataImage: "images/img_wuneirong_normal.svg"
                    showButton: true
                    bgColor: root.color
                    fixedHeight: true
                    onBtnClick: pageState._refresh()
                }
            }
        }

        rowDelegate: TapBack {
            id: cell
            property var indexPath
            readonly property var row: pageState.specialListViewModel.topics.get(indexPath ? indexPath.row : -1)
            // The live topic: its flag and count follow a subscription made anywhere.
            readonly property QtObject live: row.record
            width: root.width
            height: topicCell.height + 20
            type: TapBackType.Background
            pressedOpacity: 0.65
            backgroundColor: root.color
            onTap: Navigation.openSubject(cell.row.topic, false, true, TrackPage.TrackPage.specialSubject)

            DiscoverTopicCell {
                id: topicCell
                x: 14
                y: 10
                width: cell.width - 28
                topic: cell.row.topic
                title: cell.row.title
                description: cell.row.description
                icon: cell.row.icon
                isEvent: cell.row.isEvent
                isSubscribed: cell.live ? cell.live.isSubscribed : false
                subscribeText: cell.live ? cell.live.displaySubscribeCount : ""
                creatorName: cell.row.creatorName
                trackPage: TrackPage.TrackPage.specialSubject
            }
        }
    }

    SpecialAppBar {
        id: bar
        width: parent.width
        title: pageState.name
        topHeight: root.topHeight
        scrollValue: root.scrollValue
        onBack: Navigation.back(root)
    }
}
