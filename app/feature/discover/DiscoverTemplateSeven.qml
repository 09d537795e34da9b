import QtQuick
import App.common

// Template seven: a fixed demonstration of a featured collection for the developer pages (no
// data, no taps).
Column {
    id: root
    objectName: "discoverTemplateSeven"

    width: parent ? parent.width : 360
    spacing: 14

    Text {
        x: 14
        text: "Lumo专题"
        textFormat: Text.PlainText
        font.pixelSize: 18
        font.bold: true
        color: Colors.colorsTheme("#FF242A32")
    }

    Rectangle {
        x: 14
        width: root.width - 28
        height: 155 + info.height + 24
        radius: 12
        clip: true
        color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
        Image {
            width: parent.width
            height: 155
            fillMode: Image.PreserveAspectCrop
            // In the item's units: Qt Quick draws an SVG at this size times the screen's pixel ratio.
            sourceSize.width: Math.ceil(width)
            source: "qrc:/qt/qml/App/assets/images/img_head_pur_normal.svg"
        }
        Column {
            id: info
            x: 14
            y: 155 + 12
            width: parent.width - 28
            spacing: 6
            Text {
                text: "Lumo新姿势玩转数码"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Medium
                color: Colors.colorsTheme("#FF242A32")
            }
            Text {
                width: parent.width
                text: "Lumo集合的介绍，也可以没有介绍，最多50,Lumo集合的介绍，也可以没有介绍，最多50Lumo集合的介绍，也可以没有介绍，最多50"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#FF646B72")
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 3
            }
        }
    }
}
