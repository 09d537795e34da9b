pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// Template three: its own title row over a 75-high picture, then a card of exactly three topics
// with their subscribers' faces and count; fewer than three topics leave an empty area.
Item {
    id: root
    objectName: "discoverTemplateThree"

    property discoverTemplateThreeView view
    property string trackColumnId: ""
    property QZDiscoverPageState pageState: null

    readonly property var topics: view.topics

    height: 24 + 65 + (topics.length >= 3 ? card.height : 102)

    QZFasterImage {
        x: 7
        y: 24
        width: root.width - 14
        height: 75
        borderRadius: 12
        url: AppScreenMedia.isDark ? root.view.bgDark : root.view.bgLight
    }

    Item {
        x: 7
        y: 24
        width: root.width - 14
        height: 65
        Text {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28 - (more.visible ? more.width : 0)
            text: SmallText.fitLines(root.view.title, 1)
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            color: "#FF242A32"
            elide: Text.ElideRight
        }
        QZButton {
            id: more
            objectName: "discoverTemplateThreeMore"
            visible: root.view.hasMore
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: moreRow.implicitWidth
            height: 25
            action: () => Navigation.openUrl(root.view.jumpUrl)
            Row {
                id: moreRow
                height: 25
                spacing: 2
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "更多"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: "#FF242A32"
                }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    sourceSize: Qt.size(24, 24)
                    source: "qrc:/qt/qml/App/assets/images/ic_more_blk_normal.svg"
                }
            }
        }
    }

    Rectangle {
        id: card
        visible: root.topics.length >= 3
        x: 7
        y: 24 + 65
        width: root.width - 14
        height: rows.height + 12
        radius: 12
        color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")

        Column {
            id: rows
            y: 6
            width: parent.width
            Repeater {
                model: root.topics
                delegate: TapBack {
                    id: topicRow
                    required property discoverTopicRow modelData
                    width: rows.width
                    height: 88
                    type: TapBackType.Background
                    backgroundColor: Colors.colorsTheme("#FFF2F3F4", "#FF2A2A30")
                    onTap: if (root.pageState) root.pageState.openTopic(modelData.topic, false, root.trackColumnId)

                    Item {
                        width: rows.width
                        height: 88
                        QZFasterImage {
                            id: icon
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: 64
                            height: 64
                            borderRadius: 24
                            url: topicRow.modelData.icon
                        }
                        Column {
                            anchors.left: icon.right
                            anchors.leftMargin: 12
                            anchors.right: subscribe.left
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Text {
                                width: parent.width
                                text: SmallText.fitLines(topicRow.modelData.title, maximumLineCount)
                                textFormat: Text.PlainText
                                font.pixelSize: 16
                                font.bold: true
                                color: Colors.colorsTheme("#FF242A32")
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                width: parent.width
                                text: SmallText.fitLines(topicRow.modelData.description, maximumLineCount)
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                color: Colors.colorsTheme("#FF646B72")
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Row {
                                spacing: 6
                                height: 18
                                DiscoverSubscriberFaces {
                                    anchors.verticalCenter: parent.verticalCenter
                                    avatars: topicRow.modelData.avatars
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: text.length > 0
                                    // Follows the button, which counts its own subscribe in.
                                    text: root.pageState ? root.pageState.countText(subscribe.state.subscribeCount)
                                                         : topicRow.modelData.countText
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: Colors.colorsTheme("#FFA8B2BD")
                                }
                            }
                        }
                        SubscribeBtn {
                            id: subscribe
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            topic: topicRow.modelData.topic
                            page: TrackPage.TrackPage.discovery
                            columnId: root.trackColumnId
                        }
                    }
                }
            }
        }
    }
}
