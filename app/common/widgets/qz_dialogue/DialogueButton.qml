import QtQuick
import App.common.widgets

// A pill-shaped dialogue button: label box `labelWidth` wide with `padding` on each side,
// at least 100 by 36.
Rectangle {
    id: root
    property DialogueAction action
    property real labelWidth: 0
    property real padding: 20
    property real fontSize: 14
    signal tapped()

    width: Math.max(labelWidth + 2 * padding, 100)
    height: 36
    radius: 18
    color: action ? action.bgColor : "transparent"

    Text {
        anchors.centerIn: parent
        width: root.labelWidth
        horizontalAlignment: Text.AlignHCenter
        text: root.action ? root.action.text : ""
        textFormat: Text.PlainText
        color: root.action ? root.action.textColor : "transparent"
        font.pixelSize: root.fontSize
        font.weight: Font.Normal
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
