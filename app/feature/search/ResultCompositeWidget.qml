import QtQuick
import App

// The "综合" tab: up to three matching topics ("查看更多" opens the "主题" tab when there are more),
// then the matching contents; without topics but with contents a create-topic box comes first.
Item {
    id: root
    objectName: "resultCompositeWidget"
    property ResultTopicViewModel topicViewModel
    property ResultContentViewModel contentViewModel
    property int trackPage: -1
    readonly property alias list: refresh
    signal moreTopics()

    EasyRefreshController { id: controller }
    SearchResultReporter { id: reporter; tab: 0 }
    Component.onDestruction: controller.dispose()

    ResultCompositeModel {
        id: rows
        topicViewModel: root.topicViewModel
        contentViewModel: root.contentViewModel
    }

    Timer {
        interval: 200
        running: true
        onTriggered: {
            controller.finishLoad(!root.contentViewModel.hasMore)
            reporter.report(false)
        }
    }

    // A new search or a retry starts the tab over: at the top, with the footer of the new contents
    // (the last result's no-more would keep their further pages from loading). A footer still
    // loading more contents is ended by that load.
    function startOver() {
        if (root.contentViewModel.isLoading)
            return
        refresh.engine.jumpTo(0)
        controller.qzFinishRefresh(root.contentViewModel.hasMore)
    }
    Connections {
        target: root.topicViewModel
        function onFirstPageHandled() { root.startOver() }
    }
    Connections {
        target: root.contentViewModel
        function onFirstPageHandled() { root.startOver() }
    }

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityLost: reporter.report(false)
        onScrollEnd: reporter.report(true)

        QZRefresh {
            id: refresh
            anchors.fill: parent
            controller: controller
            model: rows
            refreshEnabled: false
            loadEnabled: root.contentViewModel.feedCount > 0
            footerExtent: 60
            showEmpty: rows.count === 0
            dark: AppScreenMedia.isDark
            onLoad: root.contentViewModel.loadMore(controller)
            emptyView: root.topicViewModel.isSuccess && root.contentViewModel.isSuccess ? blank : noNetwork

            delegate: Loader {
                id: row
                required property var model
                required property int kind
                width: ListView.view ? ListView.view.width : 0
                sourceComponent: kind === ResultCompositeModel.TopicTitle ? topicTitle
                               : kind === ResultCompositeModel.Topic ? topicCell
                               : kind === ResultCompositeModel.MoreTopics ? moreTopics
                               : kind === ResultCompositeModel.TopicGap ? topicGap
                               : kind === ResultCompositeModel.CreateBox ? createBox
                               : kind === ResultCompositeModel.FeedHead ? feedHead
                               : feedCell

                Component {
                    id: topicCell
                    SearchTopicCell {
                        width: row.width
                        topMargin: 18
                        topic: row.model.topic
                        titleStyled: row.model.titleStyled
                        descriptionStyled: row.model.descriptionStyled
                        showDescription: row.model.showDescription
                        icon: row.model.icon
                        isEvent: row.model.isEvent
                        isSubscribed: row.model.isSubscribed
                        subscribeText: row.model.subscribeText
                        trackPage: root.trackPage
                        onExposed: reporter.addTopic(row.model.topicId)
                    }
                }
                Component {
                    id: feedCell
                    SearchFeedCell {
                        width: row.width
                        topMargin: 14
                        textStyled: row.model.textStyled
                        topicTitle: row.model.topicTitle
                        showTime: row.model.showTime
                        isLast: row.model.isLast
                        onTapped: QZRouter.openFeed(row.model.feed, root.trackPage)
                        onExposed: reporter.addFeed(row.model.feedId)
                    }
                }
            }
        }
    }

    Component {
        id: topicTitle
        Item {
            height: 40
            Text {
                x: 14
                y: 18
                width: parent.width - 28
                text: "相关主题"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Colors.colorsTheme("#242A32", "#E6E8EB")
            }
        }
    }
    Component {
        id: moreTopics
        Item {
            objectName: "searchMoreTopics"
            height: 52
            Text {
                id: moreLabel
                anchors.centerIn: parent
                text: "查看更多"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#646B72", "#A8B2BD")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.moreTopics()
            }
        }
    }
    Component {
        id: topicGap
        Item { objectName: "searchTopicGap"; height: 35 }
    }
    Component {
        id: createBox
        Item {
            objectName: "searchCreateBox"
            height: 104
            Rectangle {
                x: 14
                y: 14
                width: parent.width - 28
                height: 90
                radius: 12
                color: Colors.colorsTheme("#F8F7FA", "#16171A")
                Text {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - createButton.width - 48
                    text: "没有找到相关主题\n去创建一个吧"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    lineHeight: 1.5
                    maximumLineCount: 2
                    color: Colors.colorsTheme("#242A32", "#E6E8EB")
                }
                CreateEntranceWidget {
                    id: createButton
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    pillHeight: 32
                    sideSpace: 14
                    onTapped: CreateSubjectGate.createSubjectEntry(root, root.trackPage)
                }
            }
        }
    }
    Component {
        id: feedHead
        Item {
            height: 38
            Row {
                x: 14
                y: 18
                width: parent.width - 28
                Text {
                    text: "搜索到\""
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    color: Colors.colorsTheme("#242A32", "#E6E8EB")
                }
                Text {
                    width: Math.min(implicitWidth, parent.width - 120)
                    text: root.contentViewModel.query
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: "#8D65FF"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    text: "\"相关内容"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    color: Colors.colorsTheme("#242A32", "#E6E8EB")
                }
            }
        }
    }

    Component {
        id: blank
        SearchBlankWidget {
            query: root.topicViewModel.query
            isTopic: true
            trackPage: root.trackPage
        }
    }
    Component {
        id: noNetwork
        QZBlank {
            id: failed
            objectName: "searchNoNetwork"
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: {
                root.topicViewModel.load(false)
                root.contentViewModel.load(false)
            }
            // The retry ends when both answers are in, whichever comes last; one that failed again
            // brings the button back.
            function settle() {
                if (!root.topicViewModel.isLoading && !root.contentViewModel.isLoading)
                    failed.rebuild()
            }
            Connections {
                target: root.topicViewModel
                function onChanged() { failed.settle() }
            }
            Connections {
                target: root.contentViewModel
                function onChanged() { failed.settle() }
            }
        }
    }
}
