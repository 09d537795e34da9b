pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// Route "feedBackPage" ("建议/加群"): the invitation to give feedback and join the user group.
Rectangle {
    id: root
    objectName: "feedBackPage"
    color: Colors.backGround
    readonly property alias feedbackState: fbState
    property QZRouteResult dialogue: null

    FeedbackState { id: fbState }

    function showFeedBackDialog() {
        root.dialogue = QZDialogue.normalDialogue(dialogueContent, true, root)
        return root.dialogue
    }

    Component {
        id: dialogueContent
        FeedbackCunsomerServiceContentWidget {
            weChatId: fbState.weChatCustomerId()
            weiboId: fbState.weiboId()
            offiAccountId: fbState.weChatOffiAcountId()
            onCopyRequested: text => fbState._copyData2ClipBoard(root, text, root.dialogue)
        }
    }

    QZAppBar {
        id: appBar
        width: parent.width
        title: "建议/加群"
    }

    Flickable {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.height
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: column
            x: 20
            width: parent.width - 40

            Item { width: 1; height: 10 }
            Text {
                text: "嗨!~"
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.bold: true
                color: Colors.colorsTheme("#242A32")
            }
            Item { width: 1; height: 14 }
            FeedbackCard {
                width: parent.width
                text: "很感谢给我们建议和反馈～也是因为你的存在，我们才会变的越来越好，希望接下来的日子能和你一起把这款产品做成你喜欢的样子～"
            }
            Item { width: 1; height: 35 }
            Row {
                spacing: 4
                Text {
                    text: "如果你有："
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.bold: true
                    color: Colors.colorsTheme("#242A32")
                }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22; height: 22
                    source: "qrc:/qt/qml/App/assets/images/ic_wenhao_normal.svg"
                    sourceSize: Qt.size(44, 44)
                }
            }
            Item { width: 1; height: 10 }
            Column {
                width: parent.width
                spacing: 6
                Repeater {
                    model: ["使用App时的疑惑点；", "某些功能反人类的吐槽点；", "对产品的新想法；",
                            "希望出现的新功能；", "以及找到一群兴趣相投的朋友的想法；"]
                    delegate: Row {
                        id: line
                        required property string modelData
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 10; height: 10
                            radius: 5
                            color: "#B5B9FB"
                            border.width: AppScreenMedia.isDark ? 0 : 2.5
                            border.color: "#242A32"
                        }
                        Text {
                            text: line.modelData
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.bold: true
                            color: Colors.colorsTheme("#242A32")
                        }
                    }
                }
            }
            Item { width: 1; height: 41 }
            QZBaseButton {
                objectName: "feedbackMakeFriends"
                anchors.horizontalCenter: parent.horizontalCenter
                type: BaseButtonType.Btn_3
                buttonWidth: 148
                buttonHeight: 36
                text: "交个朋友"
                action: () => root.showFeedBackDialog()
            }
            Item { width: 1; height: 10 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "点击添加运营小伙伴微信～"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#999999", "#8A8A8E")
            }
            Item { width: 1; height: 30 }
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 140; height: 140
                source: "qrc:/qt/qml/App/assets/images/img_qr_normal.svg"
                sourceSize: Qt.size(280, 280)
            }
            Item { width: 1; height: 10 }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "也可直接使用微信扫码加入Lumo官方群喔～"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#999999", "#8A8A8E")
            }
            Item { width: 1; height: 30 }
        }
    }
}
