pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// "往期精选": past breaking news as large cards (cover with its date, title, description), 20 a
// page. The no-network view covers the list after any failed request, a further page's too, until
// a refresh succeeds; its retry reloads the list from the first page.
Rectangle {
    id: root
    objectName: "discoverBreakingNewsPage"

    property string routeName: ""
    property var routeArguments

    readonly property alias state: pageState
    readonly property DiscoverBreakingNewsViewmodel viewModel: pageState.viewModel
    readonly property alias refreshList: refresh

    color: Colors.colorsTheme("#FFF8F7FA", "#FF0B0B0D")

    QZDiscoverBreakingNewsPageState {
        id: pageState
    }
    Component.onDestruction: {
        reportLater.stop()
        pageState.dispose()
    }

    function refresh() {
        root.viewModel.refresh()
        reportLater.restart()
    }

    Timer {
        id: reportLater
        interval: 500
        onTriggered: pageState.report(false)
    }

    QZAppBar {
        id: appBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: implicitHeight
        title: "往期精选"
        backgroundColor: root.color
    }

    QZListViewHandler {
        id: handler
        sectionCount: 1
        rowCountOf: section => root.viewModel.newsCount
    }
    Connections {
        target: root.viewModel.news
        function onCountChanged() { handler.reload() }
    }

    FocusDetector {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        policy: VisibilityPolicy.Center
        onVisibilityLost: pageState.report(false)
        onScrollEnd: pageState.report(true)

        QZRefresh {
            id: refresh
            anchors.fill: parent
            controller: root.viewModel.controller
            listHandler: handler
            firstRefresh: true
            firstRefreshView: Item {
                LoadingWidget {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                }
            }
            footerExtent: 60
            emptyView: QZBlank {
                objectName: "breakingNewsEmpty"
                status: BlankStatus.NoDataError
                title: "别急～新一波小鱼正在靠近"
                noDataImage: "images/img_wuneirong_normal.svg"
                bgColor: "transparent"
            }
            onRefresh: root.refresh()
            onLoad: root.viewModel.loadMore()

            rowDelegate: TapBack {
                id: item
                property var indexPath
                readonly property int index: indexPath ? indexPath.row : 0
                readonly property var row: root.viewModel.news.get(indexPath ? indexPath.row : -1)
                width: root.width
                height: card.height + (index === 0 ? 20 : 0) + 10
                type: TapBackType.Opacity
                onTap: Navigation.openSubject(pageState.tapTopic(item.row.topic), false, false, -1)

                Rectangle {
                    id: card
                    objectName: "breakingNewsCard"
                    x: 20
                    y: item.index === 0 ? 20 : 0
                    width: item.width - 40
                    height: 99 + texts.height + 24
                    radius: 10
                    color: Colors.colorsTheme("#FFFFFFFF", "#FF16171A")
                    clip: true

                    Item {
                        id: cover
                        width: parent.width
                        height: 99
                        clip: true
                        QZDefaultImageCover {
                            anchors.fill: parent
                        }
                        QZFasterImage {
                            anchors.fill: parent
                            url: item.row.cover
                        }
                        Rectangle {
                            anchors.fill: parent
                            color: "#66000000"
                        }
                        Rectangle {
                            x: 10
                            y: 10
                            width: dateLabel.implicitWidth + 12
                            height: 20
                            radius: 4
                            color: "#33FFFFFF"
                            Text {
                                id: dateLabel
                                objectName: "breakingNewsDate"
                                anchors.centerIn: parent
                                text: item.row.dateText
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: "white"
                            }
                        }
                    }
                    Column {
                        id: texts
                        x: 14
                        anchors.top: cover.bottom
                        anchors.topMargin: 12
                        width: parent.width - 28
                        spacing: 6
                        Text {
                            width: parent.width
                            text: SmallText.fitLines(item.row.title, maximumLineCount)
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.bold: true
                            color: Colors.colorsTheme("#FF242A32", "#FFE6E8EB")
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            width: parent.width
                            text: SmallText.fitLines(item.row.description, maximumLineCount)
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            color: Colors.colorsTheme("#FF646B72", "#FFA8B2BD")
                            wrapMode: Text.WrapAnywhere
                            elide: Text.ElideRight
                            maximumLineCount: 3
                        }
                    }
                }
                FocusDetector {
                    anchors.fill: card
                    policy: VisibilityPolicy.Center
                    onVisibilityGained: pageState.addExposed(item.row.topicId)
                }
            }
        }
    }

    QZBlank {
        id: noNetwork
        objectName: "breakingNewsNoNetwork"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.viewModel.isNetError
        status: BlankStatus.NoNetworkError
        showButton: true
        bgColor: root.color
        fixedHeight: true
        onBtnClick: root.refresh()
    }
}
