pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The hot-events card: a blue header with the card's title and date, then as many ranked events
// as fit; a row opens that event's topic, a tap elsewhere opens the discover tab's events.
Rectangle {
    id: root
    property var card: null

    readonly property real headerHeight: RecommendCardLayout.hotHeaderHeight(width)
    readonly property var topics: card ? card.hotTopics : []
    readonly property int rowCount: RecommendCardLayout.hotRowCount(width, height, topics.length)
    readonly property var badges: ["img_one_event_normal.svg", "img_two_event_normal.svg", "img_three_event_normal.svg"]

    color: "#F5F9FF"

    Image {
        width: parent.width
        height: root.headerHeight
        source: "qrc:/qt/qml/App/assets/images/img_blue_top_normal.svg"
        fillMode: Image.PreserveAspectCrop
        sourceSize: Qt.size(width * 2, height * 2)

        Column {
            anchors.centerIn: parent
            spacing: 10
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 13
                Text {
                    text: root.card ? root.card.hotTitle : ""
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 30
                    font.weight: Font.Medium
                }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 17
                    source: "qrc:/qt/qml/App/assets/images/ic_more_event_normal.svg"
                    sourceSize: Qt.size(18, 34)
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.card ? root.card.showTime : ""
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 14
            }
        }
    }

    Column {
        y: root.headerHeight + 22
        width: parent.width
        Repeater {
            model: root.rowCount
            delegate: Item {
                id: rowItem
                required property int index
                readonly property var topic: root.topics[index]
                readonly property int titleLines: RecommendCardLayout.hotTitleLines(topic.title, root.width)
                width: root.width
                height: 70

                QZButton {
                    objectName: "hotEventRow"
                    anchors.fill: parent
                    action: () => Navigation.openSubject(rowItem.topic.liveTopic ? rowItem.topic.liveTopic.topic : rowItem.topic.topic,
                                                       false, true, TrackPage.TrackPage.recommend)

                    Row {
                        height: 70
                        Item { width: 14; height: 1 }
                        Item {
                            width: 21
                            height: 32
                            anchors.verticalCenter: parent.verticalCenter
                            Image {
                                anchors.fill: parent
                                visible: rowItem.index < 3
                                source: rowItem.index < 3
                                        ? "qrc:/qt/qml/App/assets/images/" + root.badges[rowItem.index] : ""
                                sourceSize: Qt.size(42, 64)
                            }
                            Text {
                                objectName: "hotRank"
                                anchors.fill: parent
                                anchors.topMargin: 7
                                anchors.rightMargin: 2
                                visible: rowItem.index >= 3
                                text: String(rowItem.index + 1)
                                horizontalAlignment: Text.AlignRight
                                color: "#454545"
                                font.pixelSize: 16
                                font.weight: Font.Bold
                                font.italic: true
                            }
                        }
                        Item { width: 14; height: 1 }
                        QZFasterImage {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 48
                            height: 48
                            borderRadius: GraphicsInfo.api !== GraphicsInfo.Software ? 11 : 0
                            url: rowItem.topic.icon
                        }
                        Item { width: 14; height: 1 }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: root.width - 14 - 21 - 14 - 48 - 14 - 24
                            spacing: 4
                            Text {
                                width: parent.width
                                text: SmallText.fitLines(rowItem.topic.title, maximumLineCount)
                                textFormat: Text.PlainText
                                color: "#242A32"
                                font.pixelSize: 16
                                font.weight: Font.Medium
                                maximumLineCount: rowItem.titleLines
                                wrapMode: Text.Wrap
                                elide: Text.ElideRight
                            }
                            Text {
                                objectName: "hotFeedLine"
                                width: parent.width
                                visible: rowItem.titleLines === 1 && rowItem.topic.feedLine.length > 0
                                text: SmallText.fitLines(rowItem.topic.feedLine, maximumLineCount)
                                textFormat: Text.PlainText
                                color: "#A8B2BD"
                                font.pixelSize: 12
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
                Rectangle {
                    visible: rowItem.index < root.rowCount - 1
                    x: 48
                    anchors.bottom: parent.bottom
                    width: parent.width - 48
                    height: 1
                    color: "#E3EEFF"
                }
            }
        }
    }
}
