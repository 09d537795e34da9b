import QtQuick
import App.common
import App.common.widgets
import App.feature

// A full-width row for one feed item in lists outside the home tab (recent reads, favourites, an
// interest topic's feed): an optional topic line, the content with its thumbnail, an optional
// favourite toggle and a divider. A tap shows the item as read at once (when the row shows read
// state) and is handed to the list, which counts it and opens the item.
Rectangle {
    id: root
    objectName: "commonFeedCell"

    property var feed: null
    property var backgroundColor: undefined
    property bool showTopic: false
    property bool showDivider: true
    property bool showCollection: false
    property bool showFooter: false
    property bool showReadState: false
    signal tapped()
    // The favourite change the back end accepted; the list writes it into its record.
    signal collectionChanged(bool collected)

    readonly property feedCellDescription d: FeedCellRules.describe(feed)
    // Set by a tap until the list hands the row its record again.
    property bool tappedRead: false
    onFeedChanged: tappedRead = false
    readonly property bool isRead: showReadState && (d.read || tappedRead)

    width: parent ? parent.width : 375
    implicitHeight: column.height
    height: implicitHeight
    color: backgroundColor !== undefined ? backgroundColor : Colors.colorsTheme("#FFFFFFFF", "#FF1C1D21")

    MouseArea {
        anchors.fill: parent
        onClicked: {
            root.tappedRead = true
            root.tapped()
        }
    }

    Column {
        id: column
        x: 6
        width: root.width - 12

        Item {
            id: topicLine
            objectName: "commonTopicLine"
            visible: root.showTopic
            width: parent.width
            height: 18 + 14
            QZButton {
                y: 18
                x: 0
                width: Math.min(parent.width, line.width + 14)
                height: 14
                action: () => {
                    const topic = FeedCellRules.routeTopic(root.feed)
                    if (topic !== undefined)
                        Navigation.openSubject(topic, false, true, FeedCellRules.topicSourcePageOf(root.feed))
                }
                Row {
                    id: line
                    x: 14
                    spacing: 7
                    QZCircleImageView {
                        width: 14
                        height: 14
                        radius: 7
                        url: topicLine.visible ? root.d.topicIcon : ""
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, topicLine.width - 60)
                        text: SmallText.fitLines(root.d.topicTitle, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
                    }
                    QZTagWidget {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.d.eventTopic
                        type: QZTagType.Small
                        text: "事件追踪"
                    }
                }
            }
        }
        Item {
            width: 1
            height: root.showTopic ? 2 : 18
        }
        Row {
            width: parent.width
            HomeFeedCellContentWidget {
                width: parent.width - (collection.visible ? collection.width : 0)
                height: implicitHeight
                feed: root.feed
                d: root.d
                showFooter: root.showFooter
                isRead: root.isRead
            }
            Item {
                id: collection
                objectName: "collectionToggle"
                visible: root.showCollection
                width: 10 + 22 + 30
                height: 60
                CommonFeedCellState {
                    id: cellState
                    feed: root.feed
                    onCollectionChanged: (feedId, collected) => root.collectionChanged(collected)
                }
                Image {
                    x: 10
                    y: 5
                    width: 22
                    height: 22
                    source: cellState.collected ? "qrc:/qt/qml/App/assets/images/icon_dingyueshoucang_pressed.svg"
                                                : "qrc:/qt/qml/App/assets/images/icon_dingyueshoucang_normal.svg"
                    sourceSize: Qt.size(44, 44)
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: cellState.toggleCollection(root)
                }
            }
        }
        Rectangle {
            visible: root.showDivider
            x: 14 - 6
            width: root.width - 28
            height: 1
            color: Colors.colorsTheme("#FFF2F3F4", "#FF26262B")
        }
    }
}
