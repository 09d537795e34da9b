import QtQuick
import App.common
import App.common.widgets
import App.feature

// An event card, second look: the topic's cover, and at the bottom its title split over two
// lines, a white bar as wide as the title, and the latest item's title.
Item {
    id: root
    property var card: null
    readonly property string splitTitle: RecommendCardLayout.splitTitle(card ? card.title : "")

    // Under the cover, which has no placeholder of its own: the white texts stay readable while it
    // loads or when it fails.
    Rectangle {
        anchors.fill: parent
        color: Colors.colorsTheme("#FF646B72", "#FF3A3A40")
    }
    QZNetworkImage {
        anchors.fill: parent
        url: root.card ? root.card.cover : ""
        fillMode: Image.PreserveAspectCrop
        // In the item's units: Qt Quick asks the picture at this size times the screen's pixel ratio.
        sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        anchors.bottomMargin: 40
        spacing: 12

        Text {
            objectName: "eventTitle"
            width: parent.width
            text: SmallText.fitLines(root.splitTitle, maximumLineCount)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 30
            font.weight: Font.Bold
            lineHeight: 1.2
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
        Rectangle {
            width: RecommendCardLayout.titleBarWidth(root.splitTitle, root.width)
            height: 2
            radius: 1
            color: "white"
        }
        Text {
            width: parent.width
            text: SmallText.fitLines(root.card ? root.card.firstLine : "", maximumLineCount)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
            font.weight: Font.Bold
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
    }
}
