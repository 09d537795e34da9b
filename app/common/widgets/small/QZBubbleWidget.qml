import QtQuick
import QtQuick.Shapes

// A tip bubble with an upward arrow `arrowOffset` from its left edge. Same look in both themes.
Column {
    id: root

    property string text: ""
    property real arrowOffset: 10
    readonly property color fill: Qt.rgba(0x8D / 255, 0x65 / 255, 0xFF / 255, 0.95)

    spacing: 0

    Shape {
        x: root.arrowOffset
        width: 16
        height: 7

        ShapePath {
            strokeWidth: -1
            fillColor: root.fill
            startX: 0
            startY: 7
            PathLine { x: 8; y: 0 }
            PathLine { x: 16; y: 7 }
            PathLine { x: 0; y: 7 }
        }
    }

    Rectangle {
        width: label.implicitWidth + 40
        height: label.implicitHeight + 14
        radius: 4
        color: root.fill

        Text {
            id: label

            x: 20
            y: 7
            text: root.text
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 14
        }
    }
}
