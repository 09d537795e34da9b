import QtQuick
import App.common
import App.common.widgets

// One matching content: its text with the hit in colour (at most three lines), then its topic and
// shown time, and a divider except on the last row.
Item {
    id: root
    objectName: "searchFeedCell"
    property string textStyled: ""
    property string topicTitle: ""
    property string showTime: ""
    property bool isLast: false
    property real topMargin: 14
    signal tapped()
    signal exposed()

    implicitHeight: column.y + column.height
    height: implicitHeight

    Column {
        id: column
        x: 14
        y: root.topMargin
        width: root.width - 28
        Text {
            objectName: "searchFeedText"
            width: parent.width
            text: root.textStyled
            textFormat: Text.StyledText
            font.pixelSize: 16
            lineHeight: 1.2
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: Colors.colorsTheme("#242A32", "#E6E8EB")
        }
        Item { width: 1; height: 8 }
        Row {
            width: parent.width
            spacing: 4
            Text {
                width: Math.min(implicitWidth, parent.width - (timeText.visible ? timeText.implicitWidth + dot.implicitWidth + 8 : 0))
                text: SmallText.fitLines(root.topicTitle, maximumLineCount)
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#A8B2BD"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: dot
                visible: root.showTime.length > 0
                text: "·"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#A8B2BD"
            }
            Text {
                id: timeText
                visible: root.showTime.length > 0
                text: root.showTime
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#A8B2BD"
            }
        }
        Item { width: 1; height: 14 }
        Rectangle {
            visible: !root.isLast
            width: parent.width
            height: 1
            color: Colors.colorsTheme("#F2F3F4", "#1C1D21")
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityGained: root.exposed()
    }
}
