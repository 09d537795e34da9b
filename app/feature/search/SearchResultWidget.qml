pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The result tabs "综合", "主题" and "内容" over the two result view models: a left-aligned tab bar
// with its 10-pixel mark, and the three tab pages, swipeable and kept alive.
Item {
    id: root
    objectName: "searchResult"
    property ResultTopicViewModel topicViewModel
    property ResultContentViewModel contentViewModel
    readonly property alias currentIndex: pager.currentIndex
    readonly property var titles: ["综合", "主题", "内容"]

    function selectTab(index) {
        // A swipe's pending settle would otherwise take the pager back to where the swipe went.
        // The tab of the page the swipe started from is still the current one: the pager's index
        // does not change, and only the wheel's own turn brings the pages back onto it.
        if (index === pager.currentIndex) {
            wheel.turnTo(index)
            return
        }
        wheel.stop()
        pager.currentIndex = index
    }

    SearchResultState {
        id: resultState
        topicViewModel: root.topicViewModel
    }

    Flickable {
        id: tabBar
        objectName: "searchResultTabBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 26
        contentWidth: tabRow.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: tabRow
            height: parent.height
            Repeater {
                id: tabs
                model: root.titles
                delegate: Item {
                    id: tab
                    required property int index
                    required property string modelData
                    width: label.implicitWidth + 28
                    height: tabRow.height
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: tab.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.bold: true
                        color: pager.currentIndex === tab.index ? "#8D65FF"
                                                                    : Colors.colorsTheme("#242A32", "#E6E8EB")
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.selectTab(tab.index)
                    }
                }
            }
        }

        Rectangle {
            id: mark
            objectName: "searchResultIndicator"
            readonly property real position: pager.width > 0 ? pager.contentItem.contentX / pager.width : pager.currentIndex
            readonly property int lower: Math.max(0, Math.min(tabs.count - 1, Math.floor(position)))
            readonly property int upper: Math.max(0, Math.min(tabs.count - 1, lower + 1))
            readonly property rect bar: {
                const a = tabs.itemAt(lower), b = tabs.itemAt(upper)
                if (!a || !b)
                    return Qt.rect(0, 0, 0, 0)
                const ra = SearchResultTabbarIndicator.rectFor(a.x, 0, a.width, tabRow.height, 2)
                const rb = SearchResultTabbarIndicator.rectFor(b.x, 0, b.width, tabRow.height, 2)
                return SearchResultTabbarIndicator.lerp(ra, rb, position - lower)
            }
            x: bar.x
            y: bar.y
            width: bar.width
            height: bar.height
            color: "#8D65FF"
        }
    }

    SwipeView {
        id: pager
        objectName: "searchResultPager"
        anchors.top: tabBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        onCurrentIndexChanged: resultState.setCurrentIndex(currentIndex)

        ResultCompositeWidget {
            topicViewModel: root.topicViewModel
            contentViewModel: root.contentViewModel
            trackPage: resultState.resultPage
            onMoreTopics: root.selectTab(1)
        }
        ResultTopicWidget {
            topicViewModel: root.topicViewModel
            trackPage: resultState.topicPage
        }
        ResultContentWidget {
            contentViewModel: root.contentViewModel
            trackPage: resultState.feedPage
        }
    }
    // A sideways wheel or trackpad turns the pages as a drag does.
    PagerWheel {
        id: wheel
        pager: pager.contentItem as Flickable
        onSettled: index => pager.currentIndex = index
    }
}
