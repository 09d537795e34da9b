import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The root pane of the login sheet: the number, the get-code button, the agreement line and,
// where the host offers them, the other sign-ins.
Item {
    id: root
    property LoginViewState viewState
    signal closeRequested()

    objectName: "loginPhonePane"

    // The sheet asks for a number: typing goes to it at once, without a click first.
    Component.onCompleted: phoneField.forceActiveFocus()

    readonly property color textColor: Colors.colorsTheme("#242A32")
    readonly property color greyColor: Colors.colorsTheme("#A8B2BD")

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        height: parent.height

        Item { width: 1; height: 66 }
        Image {
            width: 56; height: 56
            source: "qrc:/qt/qml/App/assets/images/ic_logo_normal.svg"
            sourceSize: Qt.size(112, 112)
        }
        Item { width: 1; height: 20 }
        Text {
            text: "登录Lumozol"
            font.pixelSize: 22
            font.bold: true
            color: root.textColor
        }
        Item { width: 1; height: 5 }
        Text {
            text: "登录以同步你订阅的主题"
            font.pixelSize: 14
            color: root.greyColor
        }
        Item { width: 1; height: 30 }

        Item {
            width: parent.width
            height: 41
            TextField {
                id: phoneField
                objectName: "phoneField"
                anchors.left: parent.left
                anchors.right: clearIcon.visible ? clearIcon.left : parent.right
                height: 40
                leftPadding: 0
                background: null
                placeholderText: "请输入手机号码"
                placeholderTextColor: root.greyColor
                color: root.textColor
                font.pixelSize: 16
                // No length cap here: a cap would cut a pasted number before its spaces and hyphens are
                // dropped; the edit handler keeps at most 11 digits.
                inputMethodHints: Qt.ImhDigitsOnly
                EnterKey.type: Qt.EnterKeyDone
                // Enter asks for the code as the button does, and like it only for a whole number.
                onAccepted: root.viewState.getCode()
                onTextEdited: {
                    var shown = root.viewState.phoneTextDidChange(text)
                    if (shown !== text) {
                        text = shown
                        cursorPosition = text.length
                    }
                }
            }
            Image {
                id: clearIcon
                objectName: "phoneClear"
                visible: root.viewState.clearVisible
                anchors.right: parent.right
                anchors.verticalCenter: phoneField.verticalCenter
                width: 17; height: 17
                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_close_gray_night.svg"
                                              : "qrc:/qt/qml/App/assets/images/ic_close_gray_normal.svg"
                sourceSize: Qt.size(34, 34)
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: {
                        phoneField.text = ""
                        root.viewState.clearPhone()
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Colors.colorsTheme("#F2F3F4")
            }
        }

        Item { width: 1; height: 20 }
        Rectangle {
            id: getCodeButton
            objectName: "getCodeButton"
            width: parent.width
            height: 38
            radius: 19
            color: root.viewState.phoneValid ? Colors.colorsTheme("#242A32", "#8D65FF") : Colors.colorsTheme("#F2F3F4", "#2C2C31")
            Text {
                anchors.centerIn: parent
                visible: !root.viewState.requesting
                text: "获取验证码"
                font.pixelSize: 14
                color: root.viewState.phoneValid ? "#FFFFFF" : root.greyColor
            }
            LoadingWidget {
                anchors.centerIn: parent
                visible: root.viewState.requesting
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: root.viewState.phoneValid ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: root.viewState.getCode()
            }
        }

        Item { width: 1; height: 12 }
        LoginAgreementLine {
            width: parent.width
            viewState: root.viewState
        }
    }

    Column {
        objectName: "otherLogins"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 30
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.viewState.weChatInstalled || root.viewState.appleSupported
        spacing: 14
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "其他登录方式"
            font.pixelSize: 12
            color: root.greyColor
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 40
            Image {
                visible: root.viewState.weChatInstalled
                width: 34; height: 34
                source: "qrc:/qt/qml/App/assets/images/ic_weixindenglu_normal.svg"
                sourceSize: Qt.size(68, 68)
            }
            Image {
                objectName: "appleButton"
                visible: root.viewState.appleSupported
                width: 34; height: 34
                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_appledenglu_black_normal.svg"
                                              : "qrc:/qt/qml/App/assets/images/ic_appledenglu_white_normal.svg"
                sourceSize: Qt.size(68, 68)
                MouseArea { anchors.fill: parent; onClicked: root.viewState.appleLogin() }
            }
        }
    }

    Image {
        objectName: "loginCloseButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 20
        width: 22; height: 22
        source: "qrc:/qt/qml/App/assets/images/ic_close_normal.svg"
        sourceSize: Qt.size(44, 44)
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            cursorShape: Qt.PointingHandCursor
            onClicked: root.closeRequested()
        }
    }
}
