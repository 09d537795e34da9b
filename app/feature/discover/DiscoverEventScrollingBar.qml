pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The head of the events tab: "往期精选" with "全部" to the breaking-news page, and a strip 50 high
// that shows one breaking-news topic at a time, moving up every 3.5 s. The last page is a copy of
// the first, so arriving there jumps back to the first without a visible jump.
Item {
    id: root
    objectName: "discoverEventScrollingBar"

    property QZDiscoverEventPageState pageState
    readonly property DiscoverTopicListModel news: pageState ? pageState.viewModel.breakingNews : null
    readonly property alias strip: strip
    readonly property alias carousel: carousel
    // Tests shorten the rotation.
    property int rotationInterval: 3500

    height: card.height + 10

    BreakingNewsCarousel {
        id: carousel
        count: root.news ? root.news.count : 0
    }

    Timer {
        id: rotation
        objectName: "carouselTimer"
        interval: root.rotationInterval
        repeat: true
        // Turns only while it can be seen: the events page beside the shown tab page, a page above
        // it or a list scrolled past it leaves the strip where it is.
        running: root.Shown.shown
        onTriggered: {
            const next = carousel.tick()
            if (next >= 0) {
                move.from = strip.contentY
                move.to = next * strip.height
                move.restart()
            }
        }
    }

    NumberAnimation {
        id: move
        target: strip
        property: "contentY"
        duration: 500
        easing.type: Easing.InOutQuad
        onFinished: root.arrive()
    }

    Timer {
        id: jumpBack
        interval: 200
        onTriggered: {
            strip.contentY = 0
            carousel.arrived(0)
        }
    }

    function arrive() {
        const page = strip.height > 0 ? Math.round(strip.contentY / strip.height) : 0
        if (carousel.arrived(page))
            jumpBack.restart()
    }

    // The bar is a row of the events list, released when it scrolls away: its timers and the
    // move must not fire into it afterwards.
    Component.onDestruction: {
        rotation.stop()
        move.stop()
        jumpBack.stop()
        if (root.pageState)
            root.pageState.reportCarousel()
    }

    Rectangle {
        id: card
        x: 14
        y: 10
        width: root.width - 28
        height: 44 + 1 + 50 + 8
        radius: 10
        color: Colors.colorsTheme("#FFFFFFFF", "#FF16171A")

        Item {
            id: headRow
            objectName: "breakingNewsHead"
            width: parent.width
            height: 44
            Text {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                text: "往期精选"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                color: Colors.colorsTheme("#FF242A32", "#FFE6E8EB")
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "全部"
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Colors.colorsTheme("#FFA8B2BD", "#FF5C6168")
                }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    source: "qrc:/qt/qml/App/assets/images/ic_more_gray_small_normal.svg"
                    sourceSize: Qt.size(24, 24)
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    root.pageState.tapHeader()
                    Navigation.push(Navigation.DiscoverBreakingNewsPage)
                }
            }
        }

        Rectangle {
            id: divider
            anchors.top: headRow.bottom
            x: 14
            width: parent.width - 28
            height: 0.5
            color: Colors.colorsTheme("#FFEEEEEE", "#FF26272B")
        }

        ListView {
            id: strip
            objectName: "breakingNewsStrip"
            anchors.top: divider.bottom
            anchors.topMargin: 4
            width: parent.width
            height: 50
            clip: true
            interactive: false
            orientation: ListView.Vertical
            model: root.news
            delegate: TapBack {
                id: page
                required property int index
                required property var model
                width: strip.width
                height: 50
                type: TapBackType.Background
                backgroundColor: "transparent"
                onTap: Navigation.openSubject(root.pageState.tapEventTopic(page.model.topic, "1"), false, false, -1)

                Rectangle {
                    id: iconFrame
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 52
                    height: 36
                    radius: 6
                    color: Colors.colorsTheme("#FFF2F3F4", "#FF1C1D21")
                    border.width: 0.5
                    border.color: Colors.colorsTheme("#1A000000", "#1AFFFFFF")
                    clip: true
                    QZFasterImage {
                        anchors.fill: parent
                        anchors.margins: 0.5
                        url: page.model.icon
                        borderRadius: 6
                    }
                }
                Column {
                    anchors.left: iconFrame.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: SmallText.fitLines(page.model.title, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.bold: true
                        color: Colors.colorsTheme("#FF242A32", "#FFE6E8EB")
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Text {
                        width: parent.width
                        text: SmallText.fitLines(page.model.description, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Colors.colorsTheme("#FF8A9099", "#FF70757D")
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                FocusDetector {
                    anchors.fill: parent
                    policy: VisibilityPolicy.Center
                    onVisibilityGained: root.pageState.addCarouselExposed(page.model.topicId)
                }
            }
        }
    }
}
