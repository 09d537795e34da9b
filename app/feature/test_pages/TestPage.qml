import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The developer page of test builds: the debug proxy, the account, the phone binding, test web
// pages and links, the creation-guide reset and the other test pages.
Rectangle {
    id: root
    objectName: "testPage"
    color: Colors.backGround

    TestPageState { id: devState }

    component ActionButton: Rectangle {
        id: button
        property string label: ""
        signal tapped()
        width: parent ? parent.width : 0
        height: 40
        radius: 4
        color: "#FFC107"
        Text {
            anchors.centerIn: parent
            text: button.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: "#242A32"
        }
        MouseArea { anchors.fill: parent; onClicked: button.tapped() }
    }
    component Field: TextField {
        width: parent ? parent.width : 0
        font.pixelSize: 14
        color: Colors.colorsTheme("#242A32")
        placeholderTextColor: Colors.colorsTheme("#A8B2BD", "#5C6370")
        background: Rectangle {
            color: Colors.colorsTheme("#F2F3F4", "#2A2A30")
            radius: 4
        }
    }

    function notConfigured() { QZToastUtils.show(root, "未配置测试地址") }

    QZAppBar {
        id: appBar
        width: parent.width
        title: "Test Page"
        leftImg1Click: function() {
            QZToastUtils.show(root, "left img clicked")
            Navigation.back(root)
        }
        rightImg1Src: "qrc:/qt/qml/App/assets/images/ic_close_normal.svg"
        rightImg1Visible: true
        rightImg1Click: function() { QZToastUtils.show(root, "right img1 clicked") }
        rightImg2Src: "qrc:/qt/qml/App/assets/images/ic_faxian_normal.svg"
        rightImg2Visible: true
        rightImg2Click: function() { QZToastUtils.show(root, "right img2 clicked") }
    }

    Flickable {
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: entries.height + 40
        clip: true

        Column {
            id: entries
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10

            Text {
                text: "代理 " + (devState.storedIp === "" ? "未设置" : devState.storedIp + ":8888")
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#242A32")
            }
            Row {
                width: parent.width
                spacing: 8
                Field {
                    objectName: "testProxyField"
                    width: parent.width - 136
                    placeholderText: "输入ip地址"
                    text: devState.typedIp
                    onTextEdited: devState.typedIp = text
                }
                ActionButton { width: 60; label: "确定"; onTapped: devState.saveIp() }
                ActionButton { width: 60; label: "清除"; onTapped: devState.clearIp() }
            }
            ActionButton { label: "Web And JS"; onTapped: Navigation.push(Navigation.TestWebJsPage) }
            ActionButton { label: "今日页改版测试UI"; onTapped: Navigation.push(Navigation.NewDiscoverTest) }
            ActionButton {
                label: "LumoH5 test测试页面"
                onTapped: devState.testBridgeUrl() === "" ? root.notConfigured()
                                                          : Navigation.openWebPage(devState.testBridgeUrl(), "LumoH5 test测试页面")
            }
            ActionButton {
                label: "活动页入口"
                onTapped: devState.activityLink() === "" ? root.notConfigured() : Navigation.openUrl(devState.activityLink())
            }
            ActionButton { label: "绑定手机号"; onTapped: devState.bindPhone(root) }
            Row {
                width: parent.width
                spacing: 8
                Field {
                    id: unbindPhone
                    width: parent.width - 148
                    placeholderText: "输入手机号"
                }
                ActionButton { width: 140; label: "解除绑定手机号"; onTapped: devState.unbindPhone(root, unbindPhone.text) }
            }
            ActionButton {
                objectName: "testShowUserInfo"
                label: "show userInfo"
                onTapped: {
                    copyUid.onTap = () => devState.copyUid(root)
                    copyToken.onTap = () => devState.copyToken(root)
                    QZDialogue.showDialogue(copyUid, root, {
                        title: "uid:" + devState.storedUid,
                        contentText: "token:" + devState.maskedToken,
                        cancel: copyToken
                    })
                }
            }
            ActionButton { label: "clear userInfo"; onTapped: devState.clearUserInfo() }
            ActionButton { label: "默认登录"; onTapped: devState.defaultLogin() }
            ActionButton {
                objectName: "testWindowsWebView"
                label: "windows webview测试"
                onTapped: devState.testBridgeUrl() === ""
                          ? root.notConfigured()
                          : Navigation.openWindowsWebView(devState.testBridgeUrl(), "LumoH5 test测试页面")
            }
            Text {
                text: "用户信息"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#242A32")
            }
            Field {
                id: uidField
                objectName: "testUidField"
                placeholderText: "输入 uid"
            }
            Text {
                text: "uid: " + devState.storedUid + "    token: " + devState.maskedToken
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.colorsTheme("#5C6370", "#A8B2BD")
            }
            Field {
                id: tokenField
                objectName: "testTokenField"
                placeholderText: "输入 token"
                echoMode: TextInput.Password
            }
            ActionButton {
                label: "确认修改"
                onTapped: devState.saveUserInfo(root, uidField.text, tokenField.text)
            }
            ActionButton {
                label: "Download apk"
                onTapped: if (!devState.downloadApk()) root.notConfigured()
            }
            ActionButton { label: "Cancel Download apk"; onTapped: devState.cancelDownloadApk() }
            ActionButton { label: "delete All Downloads"; onTapped: devState.deleteAllDownloads() }
            Text {
                objectName: "testDownloadState"
                visible: text !== ""
                width: parent.width
                text: devState.downloadText
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font.pixelSize: 12
                color: Colors.colorsTheme("#5C6370", "#A8B2BD")
            }
            ActionButton { objectName: "testLogsButton"; label: "TestLogs"; onTapped: Navigation.push(Navigation.TestLogPage) }
            ActionButton { label: "Clear 好评弹框条件"; onTapped: devState.clearReputation() }
            ActionButton { label: "Clear 创建主题引导弹框条件 == 发现页气泡"; onTapped: devState.resetCreateGuide() }
            ActionButton { label: "Go to 临时显示UI测试page"; onTapped: Navigation.push(Navigation.TestListPage) }
            // Not among the page's own entries: the one way to the share-picture test page.
            ActionButton { label: "分享主题图片"; onTapped: Navigation.push(Navigation.SharePicPage) }
        }
    }

    DialogueAction { id: copyUid; text: "复制uid" }
    DialogueAction { id: copyToken; text: "复制token" }
}
