import QtQuick
import App

// One feed item of the topic's list: title (greyed once read), its source and comment count, and
// the cover picture at the right. It stands where the home feed's common cell will go once that
// cell exists; the list hands it the item and takes its taps.
Rectangle {
    id: root
    objectName: "subjectFeedCell"

    property var feed: null
    signal tapped()

    readonly property string cover: feed ? feed.displayUrl : ""
    readonly property bool read: feed ? feed.isLocalRead : false

    width: parent ? parent.width : 375
    height: Math.max(content.height, cover.length > 0 ? 84 : 0) + 32
    color: Colors.colorsTheme("#FFFFFFFF")

    Column {
        id: content
        x: 20
        y: 16
        width: root.width - 40 - (root.cover.length > 0 ? 112 + 12 : 0)
        spacing: 8

        Text {
            objectName: "subjectFeedTitle"
            width: parent.width
            text: root.feed ? (root.feed.title.length > 0 ? root.feed.title : root.feed.text) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 17
            lineHeight: 1.2
            color: root.read ? Colors.colorsTheme("#FFA8B2BD", "#FF5C6670")
                             : Colors.colorsTheme("#FF242A32", "#FFD0D3D6")
        }
        Row {
            spacing: 10
            Text {
                text: root.feed && root.feed.source ? root.feed.source.name : ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
            }
            Text {
                visible: root.feed !== null && root.feed.commentNum > 0
                text: (root.feed ? root.feed.commentNum : 0) + "评论"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
            }
        }
    }

    Rectangle {
        visible: root.cover.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: 16
        width: 112
        height: 84
        radius: 6
        color: Colors.colorsTheme("#FFF2F3F4", "#FF212126")
        clip: true
        QZNetworkImage {
            anchors.fill: parent
            url: root.cover
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(224, 168)
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        x: 20
        width: root.width - 40
        height: 0.5
        color: Colors.colorsTheme("#FFE6EBF0", "#FF26262B")
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
