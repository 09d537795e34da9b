import QtQuick
import App.common
import App.common.widgets
import App.feature

// The compact topic row of column templates one and two: icon, title, description and the shared
// subscribe button, which takes its own presses so the row under it does not open the topic.
Item {
    id: root

    property discoverTopicRow row
    // Reported with the subscription click.
    property string columnId: ""
    property string referId: ""

    implicitHeight: 62
    height: 62

    Rectangle {
        id: iconFrame
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 42
        height: 42
        radius: 16
        color: Colors.colorsTheme("#FFF2F3F4")
        border.width: 0.5
        border.color: Colors.colorsTheme("#1A000000", "#1AFFFFFF")
        QZFasterImage {
            anchors.fill: parent
            anchors.margins: 0.5
            url: root.row.icon
            borderRadius: 16
        }
    }

    Column {
        anchors.left: iconFrame.right
        anchors.leftMargin: 10
        anchors.right: subscribe.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            width: parent.width
            text: SmallText.fitLines(root.row.title, maximumLineCount)
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            color: Colors.colorsTheme("#FF242A32")
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            width: parent.width
            visible: text.length > 0
            text: SmallText.fitLines(root.row.description, maximumLineCount)
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Colors.colorsTheme("#FFA8B2BD")
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    SubscribeBtn {
        id: subscribe
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        topic: root.row.topic
        page: TrackPage.TrackPage.discovery
        columnId: root.columnId
        referId: root.referId
    }
}
