pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "手动添加内容" tab: the topic's links with the state of their import tasks (turning while
// checked, retry and delete when failed) and, under "解析完成", the items parsed from links.
Item {
    id: root
    objectName: "subjectManagerSourceListPage"

    property SubjectManagerHeaderListener headerListener: null
    property real headerHeight: 0
    property real pinnedHeight: 0
    property real bottomInset: 0
    property real screenHeight: height
    property string topicId: ""
    signal listChanged()

    readonly property alias vm: sourceModel
    readonly property alias frame: listFrame
    property bool tipClosed: sourceModel.doNotShowTipBanner()
    // Whole turns of every checking icon.
    property real turn

    // A task the page has just created.
    function addTask(url, taskId) {
        sourceModel.addTask(url, taskId)
        root.tipClosed = sourceModel.doNotShowTipBanner()
    }

    SubjectManagerSourceVM {
        id: sourceModel
        topicId: root.topicId
        onDeleteFinished: deleted => { if (deleted) listChangedLater.restart() }
        Component.onCompleted: setContext(root)
    }
    Component.onDestruction: {
        listChangedLater.stop()
        sourceModel.dispose()
    }

    // The notice of a delete goes out once the delete's own handling is over; the timer ends with
    // the page, so a page closed meanwhile sends nothing.
    Timer {
        id: listChangedLater
        interval: 0
        onTriggered: root.listChanged()
    }

    NumberAnimation on turn {
        running: sourceModel.animating && root.visible
        from: 0
        to: 1
        duration: 1000
        loops: Animation.Infinite
    }

    HalfScreenItem { id: confirmItem; text: "确认删除"; color: "#F2584E" }

    function tapDelete(row) {
        if (row.state === 1) {
            HalfScreen.showList(root, [confirmItem], function(item) {
                sourceModel.confirmDeleteContent(row.feedId)
            }, { title: "删除此内容", routeSettings: "hlfDialogDeleteComment" })
        } else if (row.state === 2) {
            sourceModel.deleteLink(row.taskId)
        }
    }

    SubjectHeaderList {
        id: listFrame
        anchors.fill: parent
        headerListener: root.headerListener
        headerHeight: root.headerHeight
        pinnedHeight: root.pinnedHeight
        bottomInset: root.bottomInset
        screenHeight: root.screenHeight
        tipValue: sourceModel.hasContent
        tipText: "手动添加内容链接到此主题中，丰富主题预览"
        emptyTitle: "为你的主题添加内容吧"
        doNotShowTip: root.tipClosed
        isEmpty: sourceModel.isEmpty
        isFirstLoading: sourceModel.isFirstLoading
        sectionCount: 2
        // A poll that changes a task redraws its row; rows come and go one by one.
        sectionModels: [sourceModel.linkRows, sourceModel.contentRows]
        refreshController: sourceModel.controller
        loadEnabled: !sourceModel.isEmpty
        onRefresh: sourceModel.startRefresh()
        onLoad: sourceModel.startLoadMore()
        onCloseTip: {
            sourceModel.setLocalBannerNotShowAnymore()
            root.tipClosed = true
        }
        sectionHeaderDelegate: Item {
            property var indexPath
            readonly property bool shown: indexPath !== undefined && indexPath !== null
                                          && indexPath.section === 1 && sourceModel.hasSectionHeader
            width: root.width
            height: shown ? 33 : 0
            Rectangle {
                objectName: "subjectManagerParsedHeader"
                visible: parent.shown
                anchors.fill: parent
                color: Colors.colorsTheme("#FFF7F8F9", "#FF1A1A1E")
                Text {
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: "解析完成"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Colors.colorsTheme("#FF646B72", "#FF919399")
                }
            }
        }
        rowDelegate: BoundLoader {
            id: rowHost
            property var indexPath
            property var record
            width: root.width
            fillWidth: true
            sourceComponent: indexPath && indexPath.section === 0 ? linkCell : contentCell
            onLoaded: {
                item.indexPath = Qt.binding(() => rowHost.indexPath)
                item.row = Qt.binding(() => rowHost.record ? rowHost.record : ({}))
            }
        }
    }

    Component {
        id: linkCell
        SubjectManagerLinkRow {
            property var indexPath
            turn: root.turn
            onRetryTapped: taskId => sourceModel.retryTask(taskId)
            onDeleteTapped: row => root.tapDelete(row)
        }
    }

    Component {
        id: contentCell
        Column {
            id: contentColumn
            property var indexPath
            property var row: ({})
            width: root.width
            SubjectManagerLinkRow {
                row: contentColumn.row
                turn: root.turn
                onDeleteTapped: row => root.tapDelete(row)
            }
            SubjectManagerFeedCell {
                width: root.width
                feed: contentColumn.row.feed !== undefined ? contentColumn.row.feed : null
                showDelete: false
                onTapped: {
                    Navigation.openFeed(sourceModel.tapContent(contentColumn.indexPath.row),
                                        TrackPage.TrackPage.topicDetailInterest)
                }
            }
            Rectangle {
                width: root.width
                height: 5
                color: Colors.colorsTheme("#FFF7F8F9", "#FF1A1A1E")
            }
        }
    }
}
