pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// Template five: a pager of topics, one per page, with creator, subscribe button and up to three
// feed titles, and the expanding dots below (a dot jumps to its page on the desktop builds). A tap
// opens the topic of the page shown; each page seen adds its topic to the exposure batches.
Item {
    id: root
    objectName: "discoverTemplateFive"

    property discoverTemplateFiveView view
    property string trackColumnId: ""
    property QZDiscoverPageState pageState: null
    property int columnIndex: -1

    readonly property var pages: view.pages
    property int shownIndex: 0
    readonly property alias pager: pager

    height: 216

    function openShown() {
        if (!root.pageState)
            return
        const page = root.pages[root.shownIndex]
        root.pageState.openTopic(page ? page.topic : root.view.emptyTopic, false, root.trackColumnId)
    }

    Rectangle {
        x: 14
        y: 10
        width: root.width - 28
        height: 200
        radius: 14
        color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
        border.width: AppScreenMedia.isDark ? 0 : 1
        border.color: "#0F000000"
    }

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onFocusLost: if (root.pageState) root.pageState.reportChecked()
        onScrollEnd: if (root.pageState) root.pageState.reportChecked()

        ListView {
            id: pager
            objectName: "discoverTemplateFivePager"
            x: 14
            width: root.width - 28
            height: 205
            orientation: ListView.Horizontal
            // A drag here moves this list only, while it has anywhere to go.
            InnerDragHold { enabled: pager.contentWidth > pager.width + 1 }
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: root.pages
            onCurrentIndexChanged: root.shownIndex = Math.max(0, currentIndex)

            delegate: FocusDetector {
                id: pageItem
                required property int index
                required property discoverTopicPage modelData
                width: pager.width
                height: pager.height
                policy: VisibilityPolicy.Center
                onVisibilityGained: if (root.pageState) root.pageState.pageSeen(root.columnIndex, index)

                TapHandler { onTapped: root.openShown() }

                Item {
                    id: upper
                    y: 10
                    width: parent.width
                    height: 92
                    QZFasterImage {
                        id: icon
                        x: 14
                        y: 12
                        width: 80
                        height: 80
                        borderRadius: 14
                        url: pageItem.modelData.icon
                    }
                    Column {
                        anchors.left: icon.right
                        anchors.leftMargin: 12
                        anchors.right: subscribe.left
                        anchors.rightMargin: 10
                        y: 20
                        spacing: 8
                        Text {
                            width: parent.width
                            text: SmallText.fitLines(pageItem.modelData.title, maximumLineCount)
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.weight: Font.Medium
                            color: Colors.colorsTheme("#FF242A32")
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Row {
                            spacing: 6
                            DiscoverCreatorPill {
                                anchors.verticalCenter: parent.verticalCenter
                                userName: pageItem.modelData.userName
                                userAvatar: pageItem.modelData.userAvatar
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "创建"
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: Colors.colorsTheme("#FFA8B2BD")
                            }
                        }
                    }
                    // Lower than the title; it takes its own presses, so the page does not open.
                    SubscribeBtn {
                        id: subscribe
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        y: 36
                        topic: pageItem.modelData.topic
                        page: TrackPage.TrackPage.discovery
                        columnId: root.trackColumnId
                    }
                }

                Rectangle {
                    visible: pageItem.modelData.feedTitles.length > 0
                    x: 14
                    y: upper.y + upper.height + 10
                    width: parent.width - 28
                    height: feeds.height + 16
                    color: Colors.colorsTheme("#FFF2F3F4", "#FF2A2A30")
                    radius: 14
                    // The upper-left corner stays square.
                    Rectangle {
                        width: 14
                        height: 14
                        color: parent.color
                    }
                    Column {
                        id: feeds
                        x: 10
                        y: 8
                        width: parent.width - 20
                        Repeater {
                            model: pageItem.modelData.feedTitles
                            delegate: Text {
                                required property string modelData
                                width: feeds.width
                                text: SmallText.fitLines(modelData, maximumLineCount)
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                lineHeight: 1.5
                                color: Colors.colorsTheme("#FF646B72")
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }
        }
    }

    // A sideways wheel or trackpad over the carousel turns its pages, not the discover pager's.
    PagerWheel {
        id: carouselWheel
        pager: pager
        onSettled: index => pager.currentIndex = index
    }

    SmoothPageIndicator {
        id: dots
        objectName: "discoverTemplateFiveDots"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        controller: pager
        // The dots lie on the card or on the grey box of feed titles: the light dot colour would
        // vanish into the box.
        dotColor: Colors.colorsTheme("#FFC2C9D1", "#FF57575D")
        count: root.pages.length
        visible: root.pages.length > 0
        onDotTap: index => {
            if (root.pageState && root.pageState.desktopBuild) {
                carouselWheel.stop()
                pager.currentIndex = index
                // Mid-swipe the index may already be the tapped one: the pages come back onto it.
                pager.positionViewAtIndex(index, ListView.Beginning)
            }
        }
    }
}
