import QtQuick
import App.common
import App.common.widgets

// One row of an event topic's timeline: the dotted line with its node (a large one on the first
// row), the item's time and source, and its title in a grey box that turns grey-on-grey once read.
// The line starts at the first node and ends beside the last row's title.
Rectangle {
    id: root
    objectName: "subjectDetailEventFeedCell"

    property var feed: null
    property bool isFirst: false
    property bool isLast: false
    signal tapped()

    readonly property bool read: feed ? feed.isLocalRead : false
    readonly property string sourceName: feed && feed.source && feed.source.name ? feed.source.name : ""
    readonly property color cardColor: Colors.colorsTheme("#FFFFFFFF")
    readonly property real lineX: 25

    width: parent ? parent.width : 375
    height: content.y + content.height + 14
    color: "transparent"

    TapHandler {
        onTapped: root.tapped()
    }

    // The last row's bottom corners are rounded over the list's background.
    Rectangle {
        anchors.fill: parent
        color: Colors.colorsTheme("#F8F7FA", "#0B0B0D")
        visible: root.isLast
    }
    Rectangle {
        objectName: "eventCellCard"
        anchors.fill: parent
        color: root.cardColor
        radius: root.isLast ? 6 : 0
        Rectangle {
            visible: root.isLast
            width: parent.width
            height: 6
            color: parent.color
        }
    }

    DottedLine {
        objectName: "eventCellLine"
        x: root.lineX
        y: root.isFirst ? 5 : 0
        width: 1
        height: (root.isLast ? 38 : root.height) - y
        color: Colors.colorsTheme("#A8B2BD")
        lineLength: 3
        intervalLength: 4
        strokeWidth: 1
        startPoint: Qt.point(0, 0)
        endPoint: Qt.point(0, 10001)
    }

    Rectangle {
        objectName: "eventCellNode"
        readonly property real size: root.isFirst ? 12 : 8
        width: size
        height: size
        radius: size / 2
        x: root.lineX + 0.5 - size / 2
        y: root.isFirst ? 3 : 6
        color: root.isFirst ? "#8E65FF" : root.cardColor
        border.width: root.isFirst ? 3 : 2
        border.color: root.isFirst ? "#E5E0FF" : "#9E8BFF"
    }

    Column {
        id: content
        x: root.lineX + 6 + 3 + 8
        width: root.width - x - 15
        spacing: 5

        Row {
            height: 20
            width: parent.width
            spacing: 0
            Text {
                id: timeText
                objectName: "eventCellTime"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width)
                text: root.feed ? root.feed.formatEventDayHourMinuteTime : ""
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: "#8E65FF"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "eventCellSource"
                visible: root.sourceName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - timeText.width
                text: SmallText.fitLines("·" + root.sourceName, maximumLineCount)
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: "#A8B2BD"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Rectangle {
            objectName: "eventCellTitleBox"
            width: parent.width
            height: title.height + 20
            radius: 4
            color: Colors.colorsTheme("#F9F9F9", Qt.rgba(0x57 / 255, 0x57 / 255, 0x5D / 255, 0.6))

            SpanTitle {
                id: title
                objectName: "eventCellTitle"
                x: 10
                y: 10
                width: parent.width - 20
                tags: root.feed ? root.feed.tags : []
                title: root.feed ? (root.feed.title.length > 0 ? root.feed.title : root.feed.text) : ""
                font.pixelSize: 16
                font.weight: Font.Medium
                color: root.read ? Colors.colorsTheme("#A8B2BD", "#919399") : Colors.colorsTheme("#242A32", "#C2C5CD")
            }
        }
    }
}
