import QtQuick
import App.common
import App.common.widgets
import App.feature

// Route "aboutPage": the logo, the version, the user id and the update check.
Rectangle {
    id: root
    objectName: "aboutPage"
    color: Colors.backGround
    readonly property string userId: aboutState.userId

    AboutPageState { id: aboutState }

    QZAppBar {
        id: appBar
        width: parent.width
        title: "关于"
    }

    Column {
        anchors.top: appBar.bottom
        anchors.topMargin: 60
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        CustomGesture {
            // Fifteen quick taps lead to the developer page, on iOS test builds only.
            anchors.horizontalCenter: parent.horizontalCenter
            onUnlock: if (TestPagesEntry.unlockOpensPage()) Navigation.push(Navigation.TestPage)
        }
        Text {
            objectName: "aboutVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "版本号 " + "2.8.0"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Colors.colorsTheme("#242A32")
        }
        Text {
            objectName: "aboutUserId"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.userId !== ""
            text: "ID：" + root.userId
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Colors.colorsTheme("#999999", "#8A8A8E")
        }
        Item { width: 1; height: 175 }
        QZBaseButton {
            objectName: "aboutUpgrade"
            anchors.horizontalCenter: parent.horizontalCenter
            type: BaseButtonType.Btn_3
            buttonWidth: 148
            buttonHeight: 36
            text: "版本更新"
            action: () => Navigation.checkUpgrade()
        }
    }
}
