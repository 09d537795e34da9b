import QtQuick
import App.common
import App.common.widgets
import App.feature

// An event card, first look: the topic's cover over the whole card, and along the bottom its
// title on one line (shrunk in whole steps from 28 down to 18, then cut) over its latest item.
Item {
    id: root
    property var card: null

    // The white texts stay readable over the cover's placeholder (while it loads, or when it fails).
    QZFasterImage {
        anchors.fill: parent
        url: root.card ? root.card.cover : ""
        placeholderColor: Colors.colorsTheme("#FF646B72", "#FF3A3A40")
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.bottomMargin: 36
        spacing: 25

        Text {
            objectName: "eventTitle"
            width: parent.width
            text: SmallText.fitLines(root.card ? root.card.title : "", maximumLineCount)
            textFormat: Text.PlainText
            color: "white"
            font.weight: Font.Medium
            font.pixelSize: RecommendCardLayout.fitFontSize(text, width, 28, 18, 500)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        EventFlowWidget {
            width: parent.width
            visible: root.card && root.card.feeds.length > 0
            feed: visible ? root.card.feeds[0] : null
        }
    }
}
