import QtQuick
import App.common
import App.common.widgets
import App.feature

// The card of one recommended item: the topic row with its subscribe button above a box with the
// title, the footer and the thumbnail. An item without a topic shows the box alone. The button
// follows the topic's live instance, so a subscription made anywhere shows on every card of it.
Item {
    id: root
    objectName: "homeRecommendCard"

    property var feed: null
    property LiveTopic liveTopic: null
    signal tapped()

    readonly property feedCellDescription d: FeedCellRules.describe(feed)
    readonly property var topic: FeedCellRules.recommendTopic(feed)
    readonly property bool hasTopic: topic !== undefined

    implicitHeight: card.height + 10
    height: implicitHeight

    Rectangle {
        id: card
        x: 10
        y: 10
        width: root.width - 20
        height: column.height + 24
        radius: 10
        color: Colors.colorsTheme("#FFFFFFFF", "#FF1C1D21")

        Column {
            id: column
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12

            Item {
                id: topicRow
                objectName: "recommendTopicRow"
                visible: root.hasTopic
                width: parent.width
                height: visible ? 40 : 0
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        const t = FeedCellRules.routeTopic(root.feed)
                        if (t !== undefined)
                            Navigation.openSubject(t, false, true, TrackPage.TrackPage.subscribe)
                    }
                }
                Rectangle {
                    width: 40
                    height: 40
                    radius: 15
                    clip: true
                    color: "transparent"
                    QZDefaultImageCover { anchors.fill: parent; visible: icon.status !== Image.Ready }
                    QZNetworkImage {
                        id: icon
                        anchors.fill: parent
                        url: root.d.topicIcon
                        fillMode: Image.PreserveAspectCrop
                        sourceSize: Qt.size(80, 80)
                    }
                }
                Column {
                    x: 50
                    width: parent.width - 50 - 66
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "recommendTopicTitle"
                        width: parent.width
                        text: SmallText.fitLines(root.d.topicTitle, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        font.bold: true
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
                    }
                    Text {
                        visible: root.d.topicDescription.length > 0
                        width: parent.width
                        text: SmallText.fitLines(root.d.topicDescription, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
                    }
                }
                SubscribeBtnState {
                    id: subscribeState
                    topic: root.liveTopic ? root.liveTopic.topic : root.topic
                    page: TrackPage.TrackPage.subscribe
                    clickPlace: "1"
                }
                Rectangle {
                    objectName: "recommendSubscribeButton"
                    visible: !subscribeState.isLoading
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56
                    height: 23
                    radius: 14
                    color: subscribeState.isSubscribed ? "#FFD9D9D9" : Colors.colorsTheme("#FF242A32", "#FF3A3D45")
                    Text {
                        anchors.centerIn: parent
                        text: subscribeState.isSubscribed ? "已订阅" : "订阅"
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: "white"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: subscribeState.press(root)
                    }
                }
                LoadingWidget {
                    visible: subscribeState.isLoading
                    anchors.right: parent.right
                    anchors.rightMargin: 17
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                }
            }

            Rectangle {
                objectName: "recommendItemBox"
                width: parent.width
                height: 76 + 24
                radius: 12
                color: Colors.colorsTheme("#B3F5F6F8", "#B3212126")
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.tapped()
                }
                Item {
                    x: 12
                    y: 12
                    width: parent.width - 24 - (thumb.visible ? 76 + 12 : 0)
                    height: 76
                    HomeFeedText {
                        objectName: "recommendItemTitle"
                        width: parent.width
                        text: SmallText.fitLines(root.d.recommendTitle, maximumLineCount)
                        maximumLineCount: 2
                        lineHeight: 1
                        read: root.d.read
                    }
                    HomeMainFooterWidget {
                        anchors.bottom: parent.bottom
                        feed: root.feed
                    }
                }
                FeedThumbnail {
                    id: thumb
                    objectName: "recommendThumbnail"
                    visible: !root.d.pureText
                    x: parent.width - 12 - 76
                    y: 12
                    width: 76
                    height: 76
                    radius: 8
                    playSize: 30
                    url: visible ? root.d.cover : ""
                    isPicture: root.d.coverIsPicture
                    play: root.d.play
                }
            }
        }
    }
}
