import QtQuick
import App.common.widgets

// One feed item as a timeline entry on an event card: a ring, the time bubble and the text line,
// with a dashed line running down from under the ring. `feed` is a feed view (line, time).
Item {
    id: root
    property var feed: null

    implicitHeight: row.height + 10

    DottedLine {
        anchors.fill: parent
        color: "white"
        lineLength: 3
        intervalLength: 4
        strokeWidth: 1
        startPoint: Qt.point(5, 14)
        endPoint: Qt.point(5, 10001)
        Item { width: root.width; height: root.height }
    }

    Row {
        id: row
        width: root.width
        spacing: 6
        Rectangle {
            y: 4
            width: 10
            height: 10
            radius: 5
            color: "transparent"
            border.color: "white"
            border.width: 2.5
        }
        Column {
            width: row.width - 16
            spacing: 14
            // The time bubble: every corner rounded but the top left.
            Item {
                visible: timeText.text.length > 0
                width: Math.min(timeText.implicitWidth + 14, parent.width)
                height: timeText.implicitHeight + 2
                Rectangle { anchors.fill: parent; radius: 10; color: "white" }
                Rectangle { width: 10; height: 10; color: "white" }
                Text {
                    id: timeText
                    x: 7
                    y: 1
                    width: parent.width - 14
                    text: root.feed ? root.feed.time : ""
                    textFormat: Text.PlainText
                    color: "black"
                    font.pixelSize: 14
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 14 * 1.1
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Text {
                width: parent.width
                // An empty line keeps a line's room. A height bound to the eliding text's own
                // implicit height is a binding loop (eliding lays out against a set height), so a
                // line with text has no height set at all and takes its implicit one.
                height: text.length > 0 ? undefined : 20
                text: SmallText.fitLines(root.feed ? root.feed.line : "", maximumLineCount)
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
