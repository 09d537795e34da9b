import QtQuick
import App.common.widgets
import App.feature

// The content of a common feed cell: the text at the left (with the footer when asked) and, for
// pictures and videos, a 94 x 94 thumbnail at the right.
Item {
    id: root
    objectName: "homeFeedCellContent"

    property var feed: null
    property feedCellDescription d
    property bool showFooter: false
    property bool isRead: false

    readonly property bool media: !d.pureText
    readonly property bool hasThumb: media && (d.coverIsPicture || d.play)

    implicitHeight: (media ? 95 : pureColumn.height) + 6 + 18

    Column {
        id: pureColumn
        visible: !root.media
        x: 14
        y: 6
        width: root.width - 28
        HomeFeedText {
            objectName: "feedText"
            width: parent.width
            text: SmallText.fitLines(pureColumn.visible ? root.d.text : "", maximumLineCount)
            read: root.isRead
        }
        Item { width: 1; height: 6 }
        HomeMainFooterWidget {
            visible: root.showFooter
            feed: pureColumn.visible && root.showFooter ? root.feed : null
        }
    }

    Item {
        visible: root.media
        x: 14
        y: 6
        width: root.width - 28 - (root.hasThumb ? 24 + 94 : 0)
        height: 95
        HomeFeedText {
            objectName: "feedText"
            width: parent.width
            maximumLineCount: root.showFooter ? 2 : 3
            text: SmallText.fitLines(parent.visible ? root.d.text : "", maximumLineCount)
            read: root.isRead
        }
        HomeMainFooterWidget {
            anchors.bottom: parent.bottom
            visible: root.showFooter
            feed: parent.visible && root.showFooter ? root.feed : null
        }
    }
    FeedThumbnail {
        objectName: "cellThumbnail"
        visible: root.hasThumb
        x: root.width - 14 - 94
        y: 6
        width: 94
        height: 94
        radius: 8
        url: visible ? root.d.cover : ""
        isPicture: root.d.coverIsPicture
        play: root.d.play
    }
}
