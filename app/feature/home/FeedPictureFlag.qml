import QtQuick

// "长图" or "动图" in the bottom-right corner of a picture; nothing for an empty text.
Rectangle {
    property string text: ""

    visible: text.length > 0
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.rightMargin: 2
    anchors.bottomMargin: 2
    width: 32
    height: 18
    radius: 4
    color: Qt.rgba(0, 0, 0, 0.4)
    Text {
        anchors.centerIn: parent
        text: parent.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: "white"
    }
}
