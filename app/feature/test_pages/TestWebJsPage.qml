import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The web and page-script tester of test builds.
Rectangle {
    id: root
    objectName: "testWebJsPage"
    color: Colors.backGround

    TestWebJsPageState {
        id: jsState
        onAppLinkRequested: link => Navigation.openUrl(link)
        onWebViewRequested: (url, title) => Navigation.openWebPage(url, title)
    }

    component Row3: Row {
        id: row
        property alias hint: field.placeholderText
        property alias button: buttonText.text
        property alias value: field.text
        signal edited(string text)
        signal pressed()
        width: parent ? parent.width : 0
        spacing: 8
        TextField {
            id: field
            width: row.width - 128
            font.pixelSize: 13
            color: Colors.colorsTheme("#242A32")
            onTextEdited: row.edited(text)
            background: Rectangle { color: Colors.colorsTheme("#F2F3F4", "#2A2A30"); radius: 4 }
        }
        Rectangle {
            width: 120
            height: 40
            radius: 4
            color: "#FFC107"
            Text { id: buttonText; anchors.centerIn: parent; textFormat: Text.PlainText; font.pixelSize: 14 }
            MouseArea { anchors.fill: parent; onClicked: row.pressed() }
        }
    }

    QZAppBar {
        id: appBar
        width: parent.width
        title: "测试web 和 js"
    }
    Column {
        anchors.top: appBar.bottom
        anchors.topMargin: 16
        x: 16
        width: parent.width - 32
        spacing: 12
        Row3 {
            hint: "输入 url (支持协议)，当输入 local: 调试本地 jsBridge"
            button: "打开 webview "
            onEdited: text => jsState.url = text
            onPressed: jsState.openWebView(root)
        }
        Row3 {
            hint: "输入要注入的js脚本"
            button: "确定"
            onEdited: text => jsState.script = text
            onPressed: jsState.injectScript(root)
        }
        Row3 {
            hint: "输入要注入的js url"
            button: "确定"
            onEdited: text => jsState.script = text
            onPressed: jsState.injectScriptUrl(root)
        }
    }
}
