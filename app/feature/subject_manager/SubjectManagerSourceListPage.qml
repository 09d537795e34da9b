import QtQuick
import App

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
    property int topicId: 0
    signal listChanged()

    readonly property alias vm: sourceModel
    readonly property alias frame: frame
    // TrackPage.topicDetailInterest
    readonly property int topicDetailInterestPage: 5
    property bool tipClosed: sourceModel.doNotShowTipBanner()
    // Whole turns of every checking icon.
    property real turn: 0

    // A task the page has just created.
    function addTask(url, taskId) {
        sourceModel.addTask(url, taskId)
        root.tipClosed = sourceModel.doNotShowTipBanner()
    }

    SubjectManagerSourceVM {
        id: sourceModel
        topicId: root.topicId
        onRebuilt: frame.reload()
        onDeleteFinished: deleted => { if (deleted) Qt.callLater(root.listChanged) }
        Component.onCompleted: setContext(root)
    }
    Component.onDestruction: sourceModel.dispose()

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

    Timer {
        id: changedTimer
        interval: 100
        onTriggered: frame.reload()
    }

    // One link: its state icon, the address on one line, and retry / delete where they apply.
    component LinkRow: Item {
        id: linkRow
        property var row: ({})
        readonly property int state: row.state !== undefined ? row.state : 0
        width: root.width
        height: 49

        Image {
            objectName: "subjectManagerLinkIcon"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -0.5
            width: 18
            height: 18
            sourceSize: Qt.size(36, 36)
            source: linkRow.row.showLoading ? "qrc:/qt/qml/App/assets/images/ic_testing_normal.svg"
                  : linkRow.state === 2 ? "qrc:/qt/qml/App/assets/images/ic_mistake_normal.svg"
                                        : "qrc:/qt/qml/App/assets/images/ic_complete_normal.svg"
            rotation: linkRow.row.showLoading ? root.turn * 360 : 0
        }
        Text {
            objectName: "subjectManagerLinkUrl"
            x: 20 + 18 + 8
            width: parent.width - x - actions.width - 10
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -0.5
            text: linkRow.row.url !== undefined ? linkRow.row.url : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 14
            color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -0.5
            Text {
                objectName: "subjectManagerLinkRetry"
                visible: linkRow.state === 2
                width: 40
                height: 40
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "重试"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: "#8D65FF"
                MouseArea {
                    anchors.fill: parent
                    onClicked: sourceModel.retryTask(linkRow.row.taskId)
                }
            }
            Item {
                objectName: "subjectManagerLinkDelete"
                visible: linkRow.state === 2 || linkRow.state === 1
                width: 40
                height: 40
                Image {
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    source: "qrc:/qt/qml/App/assets/images/ic_delete_gray_normal.svg"
                    sourceSize: Qt.size(20, 20)
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.tapDelete(linkRow.row)
                }
            }
            Item {
                visible: linkRow.state !== 2 && linkRow.state !== 1
                width: 45
                height: 40
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Colors.colorsTheme("#FFF2F3F4", "#FF26262B")
        }
    }

    SubjectHeaderList {
        id: frame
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
        rowCountOf: section => section === 0 ? sourceModel.linkCount : sourceModel.contentCount
        refreshController: sourceModel.controller
        loadEnabled: !sourceModel.isEmpty
        onRefresh: sourceModel.refreshDetached()
        onLoad: sourceModel.loadMoreDetached()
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
        rowDelegate: Loader {
            property var indexPath
            width: root.width
            sourceComponent: indexPath && indexPath.section === 0 ? linkCell : contentCell
            onLoaded: item.indexPath = Qt.binding(() => indexPath)
        }
    }

    Component {
        id: linkCell
        LinkRow {
            property var indexPath
            row: indexPath ? sourceModel.linkAt(indexPath.row) : ({})
        }
    }

    Component {
        id: contentCell
        Column {
            id: contentColumn
            property var indexPath
            property var row: indexPath ? sourceModel.contentAt(indexPath.row) : ({})
            width: root.width
            LinkRow { row: contentColumn.row }
            SubjectManagerFeedCell {
                width: root.width
                feed: contentColumn.row.feed !== undefined ? contentColumn.row.feed : null
                showDelete: false
                onTapped: {
                    const opened = sourceModel.tapContent(contentColumn.indexPath.row)
                    QZRouter.openFeed(opened, root.topicDetailInterestPage, "",
                                      changed => { if (changed) changedTimer.restart() })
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
