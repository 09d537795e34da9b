import QtQuick
import App.common.widgets
import App.feature

// The compact content of a card: the title with the footer under it and, unless the item is
// text only, a 115 x 88 thumbnail at the right (with the play icon for videos).
Item {
    id: root
    objectName: "homeFeedArticleContent"

    property var feed: null
    property feedCellDescription d

    implicitHeight: (root.d.pureText ? textColumn.height : 88) + 6 + 14

    Column {
        id: textColumn
        visible: root.d.pureText
        x: 12
        y: 6
        width: root.width - 24
        HomeFeedText {
            objectName: "feedText"
            width: parent.width
            text: SmallText.fitLines(textColumn.visible ? root.d.text : "", maximumLineCount)
            read: root.d.read
        }
        Item { width: 1; height: 8 }
        HomeMainFooterWidget { feed: textColumn.visible ? root.feed : null }
    }

    Item {
        visible: !root.d.pureText
        x: 12
        y: 6
        width: root.width - 24 - 20 - 115
        height: 88
        HomeFeedText {
            objectName: "feedText"
            width: parent.width
            maximumLineCount: 2
            text: SmallText.fitLines(parent.visible ? root.d.text : "", maximumLineCount)
            read: root.d.read
        }
        HomeMainFooterWidget {
            anchors.bottom: parent.bottom
            feed: parent.visible ? root.feed : null
        }
    }
    FeedThumbnail {
        objectName: "articleThumbnail"
        visible: !root.d.pureText
        x: root.width - 12 - 115
        y: 6
        width: 115
        height: 88
        url: visible ? root.d.cover : ""
        isPicture: root.d.coverIsPicture
        play: root.d.play
    }
}
