pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.feature

// The rating prompt: a question and three choices, each closing the prompt with its position.
Item {
    id: root
    objectName: "reputationDialogue"
    readonly property bool dark: AppScreenMedia.isDark

    width: parent ? parent.width : 280
    height: box.height

    Rectangle {
        id: box
        anchors.horizontalCenter: parent.horizontalCenter
        width: 280
        height: column.height
        radius: 10
        clip: true
        color: root.dark ? "#FF212126" : "#FFFFFFFF"
        Column {
            id: column
            width: parent.width
            Item {
                width: parent.width
                height: 97
                Text {
                    anchors.centerIn: parent
                    text: "Hi, 逛LumoZol感觉怎么样?"
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    color: Colors.colorsTheme("#FF242A32")
                }
            }
            Repeater {
                model: [
                    { text: "好评鼓励", color: "#4A89BD" },
                    { text: "我要吐槽", color: root.dark ? "#C2C5CD" : "#80000000" },
                    { text: "继续用用再说", color: root.dark ? "#C2C5CD" : "#80000000" }
                ]
                delegate: Column {
                    id: choice
                    required property var modelData
                    required property int index
                    width: column.width
                    Rectangle {
                        width: parent.width
                        height: 0.5
                        color: root.dark ? Qt.rgba(0x57 / 255, 0x57 / 255, 0x5D / 255, 77 / 255) : "#E5E5E5"
                    }
                    Item {
                        objectName: "reputationChoice" + choice.index
                        width: parent.width
                        height: 53
                        Text {
                            anchors.centerIn: parent
                            text: choice.modelData.text
                            textFormat: Text.PlainText
                            font.pixelSize: 18
                            color: choice.modelData.color
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: ReputationPrompt.choose(choice.index)
                        }
                    }
                }
            }
        }
    }
}
