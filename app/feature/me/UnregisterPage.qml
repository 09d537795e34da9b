import QtQuick
import App.common
import App.common.widgets
import App.feature

// Route "unregisterPage": what the account cancellation means, and its confirmation.
Rectangle {
    id: root
    objectName: "unregisterPage"
    color: Colors.backGround
    readonly property alias pageState: unregisterState

    UnregisterPageState {
        id: unregisterState
        onUnregistered: Navigation.openMeTab()
    }

    QZAppBar {
        id: appBar
        width: parent.width
        title: "注销账户"
        backgroundColor: "transparent"
    }

    Flickable {
        id: flick
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: body.height
        clip: true

        // The column fills the screen less the insets and the bar; the button and the agreement
        // line sit at its bottom.
        Item {
            id: body
            x: 20
            width: flick.width - 40
            height: Math.max(root.height - AppScreenMedia.safaTop - AppScreenMedia.safaBottom - 44,
                             column.height + bottomBlock.height + 40)

            Column {
                id: column
                width: parent.width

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
                    text: "很感谢你这段时间使用Lumozol~因为你的存在，我们才会有不断探索优化的动力，但是很遗憾我们的产品没有很好的满足你的需求。"
                }
                Item { width: 1; height: 30 }
                Row {
                    spacing: 4
                    Text {
                        text: "重要提示"
                        textFormat: Text.PlainText
                        font.pixelSize: 22
                        color: Colors.colorsTheme("#242A32")
                    }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22; height: 22
                        source: "qrc:/qt/qml/App/assets/images/ic_triangle_normal.svg"
                        sourceSize: Qt.size(44, 44)
                    }
                }
                Item { width: 1; height: 10 }
                Text {
                    width: parent.width
                    text: "注销账号是不可恢复的操作，注销后本账号的订阅记录等将无法为您保留"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 16
                    color: Colors.colorsTheme("#242A32")
                }
            }

            Column {
                id: bottomBlock
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 28
                width: parent.width
                spacing: 12
                QZBaseButton {
                    objectName: "unregisterButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    type: BaseButtonType.Btn_3
                    buttonWidth: 148
                    buttonHeight: 36
                    text: "注销账户"
                    action: () => unregisterState.tapUnregister(root)
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    Text {
                        text: "点击\"确认注销\"即代表你已同意"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Colors.colorsTheme("#999999", "#8A8A8E")
                    }
                    Text {
                        objectName: "unregisterAgreementLink"
                        text: "《用户注销协议》"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: AppScreenMedia.isDark ? "#8870F5" : "#FF646B72"
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: Navigation.openFixedPage(Navigation.UserDeregisterAgreement)
                        }
                    }
                }
            }
        }
    }

    LoadingWidget {
        objectName: "unregisterLoading"
        anchors.centerIn: parent
        visible: unregisterState.busy
    }
}
