import QtQuick
import App.common
import App.common.widgets
import App.feature

// The code pane of the login sheet: six boxes, the resend button with its countdown and the
// voice-code line.
Rectangle {
    id: root
    property alias mobile: pageState.mobile
    property alias timeCount: pageState.timeCount
    readonly property alias verifyState: pageState
    signal backRequested()
    signal closeRequested()
    signal loginSucceeded()

    objectName: "verifyPage"
    color: Colors.colorsTheme("#FFFFFF")

    readonly property color textColor: Colors.colorsTheme("#242A32")
    readonly property color greyColor: Colors.colorsTheme("#A8B2BD")

    // The pane stack calls it before the pane goes.
    function leaving() { pageState.stop() }

    VerifyPageState {
        id: pageState
        onLoginSucceeded: root.loginSucceeded()
    }
    Component.onCompleted: pageState.start()
    Component.onDestruction: pageState.stop()

    MouseArea {
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right

        Item { width: 1; height: 20 }
        Item {
            width: parent.width
            height: 23
            Image {
                objectName: "verifyBack"
                width: 23; height: 23
                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_back_night.svg"
                                              : "qrc:/qt/qml/App/assets/images/ic_back_normal.svg"
                sourceSize: Qt.size(46, 46)
                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: root.backRequested() }
            }
            Image {
                objectName: "verifyClose"
                anchors.right: parent.right
                width: 22; height: 22
                source: "qrc:/qt/qml/App/assets/images/ic_close_normal.svg"
                sourceSize: Qt.size(44, 44)
                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: root.closeRequested() }
            }
        }
        Item { width: 1; height: 50 }
        Text {
            text: "填写验证码"
            font.pixelSize: 22
            font.bold: true
            color: root.textColor
        }
        Item { width: 1; height: 5 }
        Text {
            objectName: "sentTo"
            text: "验证码已发送至 " + pageState.mobile
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: root.greyColor
        }
        Item { width: 1; height: 46 }
        VerifyInputWidget {
            id: boxes
            width: parent.width
            onCompleted: (code) => pageState.checkCode(code)
        }
        Item { width: 1; height: 20 }
        Rectangle {
            objectName: "resendButton"
            width: parent.width
            height: 38
            radius: 19
            color: pageState.running ? Colors.colorsTheme("#C9CFD6", "#3A3A40") : Colors.colorsTheme("#242A32", "#8D65FF")
            Text {
                objectName: "resendText"
                anchors.centerIn: parent
                text: pageState.running ? pageState.timeCount + "秒后可重新获取验证码" : "重新获取验证码"
                font.pixelSize: 16
                color: "#FFFFFF"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: pageState.running ? Qt.ArrowCursor : Qt.PointingHandCursor
                onClicked: pageState.resend()
            }
        }
        Item { width: 1; height: 16 }
        Item {
            objectName: "voiceLine"
            anchors.horizontalCenter: parent.horizontalCenter
            width: voiceRow.implicitWidth
            height: voiceRow.implicitHeight
            opacity: pageState.running ? 0.4 : 1
            Row {
                id: voiceRow
                Text { text: "短信收不到，点击获取"; font.pixelSize: 12; color: root.greyColor }
                Text { text: "语音验证码"; font.pixelSize: 12; color: "#8D65FF" }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: pageState.running ? Qt.ArrowCursor : Qt.PointingHandCursor
                onClicked: pageState.requestVoice()
            }
        }
    }

    LoadingWidget {
        objectName: "checkingSpinner"
        anchors.centerIn: parent
        visible: pageState.checking
    }
}
