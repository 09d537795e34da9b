import QtQuick
import App.common
import App.common.widgets

// Gallery of the small display components, the page indicator and tap feedback, for screenshots
// in both themes.
Rectangle {
    width: 560
    height: 560
    color: Colors.backGroundColor()

    component Caption: Text {
        font.pixelSize: 11
        color: Colors.colorsTheme("#A8B2BD")
        textFormat: Text.PlainText
    }

    Column {
        x: 12
        y: 12
        spacing: 10

        Caption { text: "QZTagWidget: small, middle, large" }
        Row {
            spacing: 12
            QZTagWidget { type: QZTagType.Small; text: "事件追踪" }
            QZTagWidget { type: QZTagType.Middle; text: "事件追踪" }
            QZTagWidget { type: QZTagType.Large; text: "事件追踪" }
        }
        Caption { text: "QZBubbleWidget" }
        QZBubbleWidget { text: "请先阅读并同意协议"; arrowOffset: 10 }
        Caption { text: "QZLinkText (fits / cut with ...)" }
        QZLinkText { width: 400; fullText: "https://news.example.com/a"; font.pixelSize: 14; color: "#8D65FF" }
        QZLinkText { width: 220; fullText: "https://news.example.com/very/long/path/of/a/source"; font.pixelSize: 14
                     color: "#8D65FF" }
        Caption { text: "QZCircleImageView (no address: placeholder), covers" }
        Row {
            spacing: 12
            QZCircleImageView { url: "" }
            QZDefaultImageCover { width: 60; height: 40 }
            QZDefaultVideoCover { width: 60; height: 40 }
        }
        Caption { text: "SpanTitle without tags (escaped text)" }
        SpanTitle { width: 400; title: "光影之间 <b>不加粗</b> & 一个很长很长很长很长很长很长很长很长很长很长很长很长很长很长的标题"
                      font.pixelSize: 14; color: Colors.colorsTheme("#242A32") }
        Caption { text: "SmoothIndicator: 5 dots at 0, 2.5 and 4.5; 0 dots" }
        Row {
            spacing: 20
            SmoothIndicator { count: 5; offset: 0; width: implicitWidth; height: implicitHeight }
            SmoothIndicator { count: 5; offset: 2.5; width: implicitWidth; height: implicitHeight }
            SmoothIndicator { count: 5; offset: 4.5; width: implicitWidth; height: implicitHeight }
            SmoothIndicator { count: 0; width: implicitWidth; height: implicitHeight }
        }
        Caption { text: "TapBack background (pressed) and opacity (pressed)" }
        Row {
            spacing: 12
            TapBack {
                id: bg
                objectName: "bg"
                type: TapBackType.Background
                width: 120; height: 36
                Text { anchors.centerIn: parent; text: "背景按下"; textFormat: Text.PlainText
                       color: Colors.colorsTheme("#242A32") }
            }
            TapBack {
                id: op
                objectName: "op"
                type: TapBackType.Opacity
                width: 120; height: 36
                Rectangle { anchors.fill: parent; radius: 8; color: "#8D65FF"
                    Text { anchors.centerIn: parent; text: "透明度按下"; textFormat: Text.PlainText; color: "white" } }
            }
        }
    }

    Caption { x: 440; y: 12; text: "DottedLine" }
    DottedLine {
        x: 450; y: 32; width: 20; height: 300
        color: Colors.colorsTheme("#A8B2BD")
        startPoint: Qt.point(10, 4)
        endPoint: Qt.point(10, 10001)
        strokeWidth: 1
    }
    DottedLine {
        x: 490; y: 32; width: 20; height: 300
        startPoint: Qt.point(10, 0)
        endPoint: Qt.point(10, 10001)
        lineLength: 8; intervalLength: 4; strokeWidth: 2
        gradientStops: [{ position: 0, color: "#8D65FF" }, { position: 1, color: "#00F6F6F6" }]
    }
}
