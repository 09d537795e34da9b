import QtQuick
import App.common
import App.common.widgets

// The prompt block over the recommended feed: an invitation to log in, or (logged in without
// subscriptions) to discover topics.
Rectangle {
    id: root
    objectName: "recommendPage"

    // Whether a login token is stored; the page passes it in.
    property bool loggedIn: false
    signal loginRequested()
    signal discoverRequested()

    width: parent ? parent.width : 375
    height: 182
    color: Colors.colorsTheme("#FFFFFFFF", "#FF1C1D21")

    Column {
        anchors.centerIn: parent
        spacing: 6
        Text {
            visible: root.loggedIn
            anchors.horizontalCenter: parent.horizontalCenter
            text: "未订阅任何主题"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
        }
        Text {
            objectName: "recommendPrompt"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.loggedIn ? "你订阅主题的内容将更新在这里" : "登录后可以在这里查看已订阅的内容"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Colors.colorsTheme("#FFA8B2BD", "#FF7D8791")
        }
        Item { width: 1; height: 24 }
        QZBaseButton {
            objectName: "recommendPageButton"
            anchors.horizontalCenter: parent.horizontalCenter
            type: BaseButtonType.Btn_2
            text: root.loggedIn ? "发现更多主题" : "登录"
            buttonWidth: 120
            buttonHeight: 36
            action: () => root.loggedIn ? root.discoverRequested() : root.loginRequested()
        }
    }
}
