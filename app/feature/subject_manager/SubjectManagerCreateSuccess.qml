import QtQuick
import App.common

// The sheet that greets the creator of a topic just created: the mascot over a card that confirms
// the creation and says what review means for the content added meanwhile.
Item {
    id: root
    objectName: "subjectManagerCreateSuccess"
    signal closeRequested()

    width: parent ? parent.width : 375
    height: 95 + card.height

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        height: 95
        width: 95
        fillMode: Image.PreserveAspectFit
        source: "qrc:/qt/qml/App/assets/images/img_fish_head_normal.svg"
        sourceSize: Qt.size(190, 190)
        z: 1
    }

    Rectangle {
        id: card
        y: 95 - 10
        width: parent.width
        height: column.height + 40 + 10
        radius: 10
        color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
        Column {
            id: column
            y: 40
            width: parent.width
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 70
                height: 69
                source: "qrc:/qt/qml/App/assets/images/ic_tijiao_normal.svg"
                sourceSize: Qt.size(140, 138)
            }
            Item { width: 1; height: 26 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "主题已创建"
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.Medium
                color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
            }
            Item { width: 1; height: 10 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "主题审核通过前，添加的内容仅自己可见"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#FF646B72", "#FF919399")
            }
            Item { width: 1; height: 30 }
            Rectangle {
                objectName: "subjectManagerCreatedOk"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 182
                height: 36
                radius: 22
                color: Colors.colorsTheme("#FF000000", "#FFFFFFFF")
                Text {
                    anchors.centerIn: parent
                    text: "我知道了"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Colors.colorsTheme("#FFFFFFFF", "#FF000000")
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.closeRequested()
                }
            }
        }
    }
}
