import QtQuick
import App.common

// The 2-high progress line of a video: black track at 40 %, the bar in the accent colour.
Rectangle {
    property real progress: 0

    height: 2
    color: Qt.rgba(0, 0, 0, 0.4)

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * Math.max(0, Math.min(1, parent.progress))
        color: Colors.colorsTheme("#FF8D65FF", "#FF8D65FF")
    }
}
