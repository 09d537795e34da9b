import QtQuick
import App.common
import App.common.widgets
import App.feature

// A new-feature card: its background over the card and its picture a third of the free height
// below the top. The card's version and text are not shown.
Item {
    id: root
    property var card: null

    QZFasterImage {
        anchors.fill: parent
        url: root.card ? root.card.bgUrl : ""
    }
    QZFasterImage {
        x: 24
        y: RecommendCardLayout.newFeatureImageTop(root.width, root.height, root.card ? root.card.imageWidth : 298,
                                                  root.card ? root.card.imageHeight : 602)
        width: root.width - 48
        height: root.card ? width * root.card.imageHeight / root.card.imageWidth : 0
        url: root.card ? root.card.imageUrl : ""
        fit: Image.PreserveAspectFit
    }
}
