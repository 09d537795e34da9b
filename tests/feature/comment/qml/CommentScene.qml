import QtQuick
import App.common
import App.feature

// A page shaped like the content pages that host the comment bar: text above, the bar at the
// bottom edge, a chat-room row with its like button.
Rectangle {
    id: page
    width: 760
    height: 560
    color: Colors.colorsTheme("#FFFFFF", "#0B0B0D")

    Column {
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 14
        Text {
            width: parent.width
            text: "城市更新：老街区里的新生活"
            font.pixelSize: 22
            font.bold: true
            color: Colors.colorsTheme("#242A32", "#E6E6EA")
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "改造后的街区保留了原来的砖墙和树荫，也多了社区食堂和共享书屋。居民说，最大的变化是晚饭后大家又愿意出门走走了。"
            font.pixelSize: 15
            lineHeight: 1.4
            color: Colors.colorsTheme("#5C6370", "#A8B2BD")
        }
        Row {
            spacing: 12
            Rectangle { width: 36; height: 36; radius: 18; color: "#C9B8FF" }
            Column {
                spacing: 4
                width: 480
                Text { text: "晚风"; font.pixelSize: 13; color: Colors.colorsTheme("#A8B2BD", "#6B6B73") }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "我家楼下也在改，希望别把老槐树砍了。"
                    font.pixelSize: 15
                    color: Colors.colorsTheme("#242A32", "#E6E6EA")
                }
            }
            CommentLikeWidget { objectName: "likeWidget" }
        }
    }

    CommentWidget {
        objectName: "bar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        trackPage: TrackPage.TrackPage.contentDetail
        zolAnimationView: Component { QZAnimationView {} }
    }

    CommentWidget {
        objectName: "listBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 80
        isCommentList: true
    }
}
