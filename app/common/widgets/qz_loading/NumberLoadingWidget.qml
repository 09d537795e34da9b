import QtQuick
import App.common

// A dark box with a ring that fills from 10 % to 100 % in half a second, with the percentage.
Rectangle {
    id: root
    property real value: 0.1

    width: 100
    height: 100
    radius: 10
    color: Colors.colorsTheme("#B3000000", "#B3000000")

    NumberAnimation on value {
        from: 0.1
        to: 1.0
        duration: 500
        easing.type: Easing.Linear
    }

    Canvas {
        id: ring
        anchors.centerIn: parent
        width: 40
        height: 40
        property color track: Colors.colorsTheme("#B3000000", "#B3000000")
        property color arc: Colors.colorsTheme("#FFFFFF", "#FFFFFF")
        property real value: root.value
        onValueChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 4
            ctx.strokeStyle = track
            ctx.beginPath()
            ctx.arc(20, 20, 18, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = arc
            ctx.beginPath()
            ctx.arc(20, 20, 18, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * value)
            ctx.stroke()
        }
    }
    Text {
        objectName: "percentText"
        anchors.centerIn: parent
        text: Math.floor(root.value * 100 + 1e-6) + "%"
        textFormat: Text.PlainText
        color: Colors.colorsTheme("#FFFFFF", "#FFFFFF")
        font.pixelSize: 10
    }
}
