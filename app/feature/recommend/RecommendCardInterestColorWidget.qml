import QtQuick
import App.common
import App.common.widgets
import App.feature

// A topic card on a colour: a radial gradient by the card's colour index, the topic's title, its
// icon with three rounded corners, its description and today's view count.
Item {
    id: root
    property var card: null
    readonly property int colorIndex: card ? card.colorIndex : 0

    // Centre (-0.8, -0.3) of the card in -1..1 coordinates, radius 1.5 times the shorter side.
    Canvas {
        id: gradientCanvas
        anchors.fill: parent
        property color from: RecommendCardLayout.interestLightColor(root.colorIndex)
        property color to: RecommendCardLayout.interestDarkColor(root.colorIndex)
        onFromChanged: requestPaint()
        onToChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            const cx = width * (1 - 0.8) / 2
            const cy = height * (1 - 0.3) / 2
            const r = 1.5 * Math.min(width, height)
            const g = ctx.createRadialGradient(cx, cy, 0, cx, cy, r)
            g.addColorStop(0, from)
            g.addColorStop(1, to)
            ctx.clearRect(0, 0, width, height)
            ctx.fillStyle = g
            ctx.fillRect(0, 0, width, height)
        }
    }

    Text {
        x: 30
        y: 65
        width: parent.width - 60
        text: root.card ? root.card.title : ""
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 30
        font.weight: Font.Medium
        wrapMode: Text.Wrap
    }

    Column {
        x: 30
        y: 0.31 * root.height
        width: parent.width - 60
        spacing: 31
        // The top-left corner stays square.
        Item {
            id: iconBox
            width: Math.max(0, root.width - 170)
            height: width
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: RoundedMask { radius: 24; topLeftRadius: 0 }
            QZFasterImage {
                anchors.fill: parent
                url: root.card ? root.card.icon : ""
            }
        }
        Text {
            width: parent.width
            text: SmallText.fitLines(root.card ? root.card.description : "", maximumLineCount)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 18
            maximumLineCount: 3
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
    }

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        text: "今日" + (root.card ? root.card.pv : 0) + "人浏览"
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 12
    }
}
