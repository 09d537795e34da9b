import QtQuick
import App.common
import App.common.widgets
import App.feature

// A web-activity card: its background, the bottom picture along the bottom edge and the top
// picture filling the space above it (never less than half its own height).
Item {
    id: root
    property var card: null

    QZFasterImage {
        anchors.fill: parent
        url: root.card ? root.card.bgUrl : ""
    }
    QZFasterImage {
        anchors.bottom: parent.bottom
        width: root.width
        height: root.card ? root.width * root.card.bottomHeight / root.card.bottomWidth : 0
        url: root.card ? root.card.bottomUrl : ""
        fit: Image.PreserveAspectFit
    }
    QZFasterImage {
        x: 34
        width: root.width - 68
        height: root.card ? RecommendCardLayout.h5TopHeight(root.width, root.height, root.card.bottomWidth,
                                                            root.card.bottomHeight, root.card.topHeight) : 0
        url: root.card ? root.card.topUrl : ""
        fit: Image.PreserveAspectFit
    }
}
