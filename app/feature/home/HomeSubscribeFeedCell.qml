import QtQuick
import App.common
import App.common.widgets
import App.feature

// The card of one item in the logged-in home feeds: the topic line (optional), then the large or
// the article content by the item's kind. A tap on the card is handed to the page (which marks
// the read and opens the item); a tap on the topic line opens the topic.
Item {
    id: root
    objectName: "homeSubscribeFeedCell"

    property var feed: null
    property bool showTopic: true
    signal tapped()
    signal pictureTapped(int index)
    // A picture opens the feed's pictures in the full-screen viewer at that picture.
    onPictureTapped: index => Navigation.openGallery(FeedCellRules.galleryImages(feed), index)

    readonly property feedCellDescription d: FeedCellRules.describe(feed)
    readonly property bool large: d.layout === FeedCellLayout.Large

    implicitHeight: card.height + 7
    height: implicitHeight

    Rectangle {
        id: card
        x: 7
        width: root.width - 14
        height: column.height
        radius: 6
        color: Colors.colorsTheme("#FFFFFFFF", "#FF1C1D21")

        MouseArea {
            anchors.fill: parent
            onClicked: root.tapped()
        }

        Column {
            id: column
            width: parent.width

            Item {
                visible: !root.showTopic
                width: 1
                height: 6
            }
            Item {
                id: topicLine
                objectName: "topicLine"
                visible: root.showTopic
                width: parent.width
                height: 38
                Row {
                    x: 14
                    y: 18
                    width: parent.width - 28
                    spacing: 7
                    Rectangle {
                        width: 20
                        height: 20
                        radius: 7
                        clip: true
                        color: "transparent"
                        QZDefaultImageCover {
                            anchors.fill: parent
                            visible: icon.status !== Image.Ready
                        }
                        QZNetworkImage {
                            id: icon
                            anchors.fill: parent
                            url: topicLine.visible ? root.d.topicIcon : ""
                            fillMode: Image.PreserveAspectCrop
                            sourceSize: Qt.size(40, 40)
                        }
                    }
                    Text {
                        objectName: "topicTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - 27 - (tag.visible ? tag.width + 7 : 0))
                        text: SmallText.fitLines(root.d.topicTitle, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
                    }
                    QZTagWidget {
                        id: tag
                        objectName: "eventTag"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.d.eventTopic
                        type: QZTagType.Small
                        text: "事件追踪"
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        const topic = FeedCellRules.routeTopic(root.feed)
                        if (topic !== undefined)
                            Navigation.openSubject(topic, false, true, TrackPage.TrackPage.subscribe)
                    }
                }
            }
            Item { width: 1; height: 2 }
            Loader {
                id: content
                width: parent.width
                sourceComponent: root.large ? largeContent : articleContent
            }
        }
    }

    // The loaded content gets the item from here: what a loader builds does not see this file's ids.
    Component {
        id: largeContent
        HomeSubscribeFeedContentWidget { height: implicitHeight }
    }
    Component {
        id: articleContent
        HomeSubscribeArticleContentWidget { height: implicitHeight }
    }
    Binding { target: content.item; property: "feed"; value: root.feed }
    Binding { target: content.item; property: "d"; value: root.d }
    Connections {
        target: content.item as HomeSubscribeFeedContentWidget
        function onPictureTapped(index) { root.pictureTapped(index) }
    }
}
