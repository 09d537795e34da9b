import QtQuick
import App.common

// The counts and time line under a managed item: reactions, comments (each only above 0) and the
// item's time.
Row {
    id: root
    property var feed: null

    spacing: 7
    height: 16

    Text {
        visible: root.feed !== null && root.feed.zols > 0
        anchors.verticalCenter: parent.verticalCenter
        text: root.feed ? root.feed.zolShow + "点赞" : ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
    }
    Text {
        visible: root.feed !== null && root.feed.commentNum > 0
        anchors.verticalCenter: parent.verticalCenter
        text: root.feed ? root.feed.commentShow + "评论" : ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.feed ? root.feed.formatShowTimeInCurrentPage : ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
    }
}
