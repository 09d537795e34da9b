pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The large content of a card: the text, then (for pictures) one picture or a grid of at most
// three tiles, then the footer. `d` is the item's description.
Item {
    id: root
    objectName: "homeFeedLargeContent"

    property var feed: null
    property feedCellDescription d
    signal pictureTapped(int index)

    readonly property real tile: FeedCellRules.gridTileSize(width)
    implicitHeight: column.height + 6 + 18

    Column {
        id: column
        x: 14
        y: 6
        width: root.width - 28

        HomeFeedText {
            objectName: "feedText"
            width: parent.width
            text: SmallText.fitLines(root.d.text, maximumLineCount)
            read: root.d.read
        }
        Item {
            visible: !root.d.pureText && root.d.media !== FeedCellMedia.None
            width: 1
            height: 10
        }
        // One picture: its own display size, top-aligned when it is a long picture.
        Rectangle {
            objectName: "singlePicture"
            visible: !root.d.pureText && root.d.media === FeedCellMedia.Single
            readonly property feedCellPicture pic: root.d.single
            width: Math.min(pic.width, parent.width)
            height: visible ? pic.height : 0
            radius: 4
            clip: true
            color: Colors.colorsTheme("#FFF2F3F4", "#FF212126")
            QZNetworkImage {
                anchors.fill: parent
                url: parent.pic.url
                fillMode: Image.PreserveAspectCrop
                verticalAlignment: parent.pic.longPicture ? Image.AlignTop : Image.AlignVCenter
                sourceSize.width: parent.width * 2
            }
            FeedPictureFlag { text: parent.pic.flag }
            MouseArea {
                anchors.fill: parent
                onClicked: root.pictureTapped(0)
            }
        }
        Grid {
            objectName: "pictureGrid"
            visible: !root.d.pureText && root.d.media === FeedCellMedia.Pictures
            columns: 3
            spacing: 2
            Repeater {
                model: parent.visible ? root.d.tiles : []
                delegate: Rectangle {
                    id: tile
                    objectName: "pictureTile"
                    required property feedCellPicture modelData
                    required property int index
                    width: root.tile
                    height: root.tile
                    radius: 4
                    clip: true
                    color: Colors.colorsTheme("#FFF2F3F4", "#FF212126")
                    QZNetworkImage {
                        anchors.fill: parent
                        url: tile.modelData.url
                        fillMode: Image.PreserveAspectCrop
                        smooth: false
                        sourceSize: Qt.size(root.tile, root.tile)
                    }
                    FeedPictureFlag { text: tile.modelData.flag }
                    Rectangle {
                        objectName: "moreMask"
                        visible: tile.modelData.more
                        anchors.fill: parent
                        radius: 4
                        color: "#4D000000"
                        Text {
                            anchors.centerIn: parent
                            text: "更多"
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            color: "white"
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.pictureTapped(tile.index)
                    }
                }
            }
        }
        // Phones play videos inline; here the cover stands for the player.
        FeedThumbnail {
            visible: !root.d.pureText && root.d.media === FeedCellMedia.Video
            width: parent.width
            height: visible ? parent.width * 9 / 16 : 0
            url: root.d.cover
            isPicture: false
            play: true
        }
        Item { width: 1; height: 8 }
        HomeMainFooterWidget { feed: root.feed }
    }
}
