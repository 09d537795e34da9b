pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets

// One tracked event: the rank badge (first ten cards) and the title, then the topic's latest
// contents as a dotted timeline of times and texts. The first card carries the heading "事件追踪".
Item {
    id: root
    objectName: "discoverEventCard"

    property int cardIndex: 0
    property string title: ""
    property string rank: ""
    property var feeds: []

    signal tapped()
    signal exposed()

    height: card.y + card.height + 10

    Item {
        id: heading
        visible: root.cardIndex === 0
        width: root.width
        height: visible ? 44 : 0
        Row {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                objectName: "eventTrackHeading"
                text: "事件追踪"
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: Colors.colorsTheme("#FF242A32", "#FFE6E8EB")
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                source: "qrc:/qt/qml/App/assets/images/ic_event_track_top.svg"
                sourceSize: Qt.size(36, 36)
            }
        }
    }

    TapBack {
        id: card
        x: 14
        y: heading.height
        width: root.width - 28
        height: body.height + 28
        type: TapBackType.Opacity
        onTap: root.tapped()

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Colors.colorsTheme("#FFFFFFFF", "#FF16171A")
        }

        Column {
            id: body
            x: 14
            y: 14
            width: card.width - 28
            spacing: 10

            Row {
                width: parent.width
                spacing: 8
                Rectangle {
                    objectName: "eventRankBadge"
                    width: 20
                    height: 20
                    radius: 4
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: root.rank.length > 0 ? 1 : 0
                    color: root.cardIndex < 3 ? "#FFFF5A4E" : Colors.colorsTheme("#FFA8B2BD", "#FF3A3D44")
                    Text {
                        anchors.centerIn: parent
                        text: root.rank
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.bold: true
                        color: "white"
                    }
                }
                Text {
                    objectName: "eventCardTitle"
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    text: SmallText.fitLines(root.title, maximumLineCount)
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: Colors.colorsTheme("#FF242A32", "#FFE6E8EB")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Column {
                id: feedEntries
                width: parent.width
                Repeater {
                    model: root.feeds
                    delegate: Item {
                        id: entry
                        required property var modelData
                        required property int index
                        readonly property bool first: modelData.first
                        readonly property bool last: index === root.feeds.length - 1
                        width: feedEntries.width
                        height: entryText.y + entryText.height + (last ? 0 : 12)

                        DottedLine {
                            visible: !entry.last
                            x: 4
                            y: 10
                            width: 1
                            height: entry.height - 4
                            color: Colors.colorsTheme("#FFD5D9DE", "#FF3A3D44")
                            startPoint: Qt.point(0, 0)
                            endPoint: Qt.point(0, entry.height)
                            lineLength: 3
                            intervalLength: 3
                        }
                        Rectangle {
                            x: entry.first ? 0 : 1.5
                            y: entry.first ? 3 : 4.5
                            width: entry.first ? 9 : 6
                            height: width
                            radius: width / 2
                            color: entry.first ? "#FF3E7BFA" : Colors.colorsTheme("#FFFFFFFF", "#FF16171A")
                            border.width: entry.first ? 0 : 1.5
                            border.color: Colors.colorsTheme("#FFC4C9CF", "#FF5C6168")
                        }
                        Text {
                            id: time
                            x: 18
                            width: parent.width - 18
                            text: entry.modelData.time
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: Colors.colorsTheme("#FFA8B2BD", "#FF5C6168")
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                        SpanTitle {
                            id: entryText
                            x: 18
                            y: time.height + 4
                            width: parent.width - 18
                            tags: entry.modelData.tags
                            title: entry.modelData.text
                            maximumLineCount: entry.first ? 2 : 1
                            font.pixelSize: 15
                            color: Colors.colorsTheme("#FF242A32", "#FFE6E8EB")
                        }
                    }
                }
            }
        }
    }

    FocusDetector {
        anchors.fill: card
        policy: VisibilityPolicy.Center
        onVisibilityGained: root.exposed()
    }
}
