import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The phone-binding sheet (also the last pane of a login sheet that asked for a bound number):
// number, code, the code request with its countdown and the bind button.
Rectangle {
    id: root
    property var sheetRef: null
    property bool inLoginSheet: false
    readonly property alias bindingState: bindState

    objectName: "bindingPhoneWidget"
    width: parent ? parent.width : 360
    height: Math.max(420, (sheetRef && sheetRef.parent ? sheetRef.parent.height : 700)
                     - 44 - AppScreenMedia.safaTop - AppScreenMedia.safaBottom)
    color: Colors.colorsTheme("#FFFFFF")

    readonly property color textColor: Colors.colorsTheme("#242A32")
    readonly property color greyColor: Colors.colorsTheme("#A8B2BD")

    function closeSheet(result) {
        bindState.stop()
        if (!sheetRef)
            return
        if (result === undefined)
            sheetRef.close()
        else
            sheetRef.closeWith(result)
    }
    function leaving() { bindState.stop() }

    BindingPhoneState {
        id: bindState
        context: root
        onCodeFocusRequested: if (!codeField.activeFocus) codeField.forceActiveFocus()
        onBound: root.closeSheet(true)
        onReloginRequested: {
            var host = root.sheetRef && root.sheetRef.parent ? root.sheetRef.parent : root
            root.closeSheet(undefined)
            Navigation.showLogin(host, { isFromSubscribeBtn: false })
        }
    }
    Component.onCompleted: {
        bindState.reportShown()
        phoneField.forceActiveFocus()
    }
    Component.onDestruction: bindState.stop()

    MouseArea {
        anchors.fill: parent
        onClicked: root.forceActiveFocus()
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right

        Item {
            width: parent.width
            height: 58
            Image {
                objectName: "bindClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 18; height: 18
                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_delete_big_night.svg"
                                              : "qrc:/qt/qml/App/assets/images/ic_delete_big_normal.svg"
                sourceSize: Qt.size(36, 36)
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -10
                    onClicked: {
                        bindState.reportClose()
                        root.closeSheet(undefined)
                    }
                }
            }
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56; height: 56
            source: "qrc:/qt/qml/App/assets/images/ic_logo_normal.svg"
            sourceSize: Qt.size(112, 112)
        }
        Item { width: 1; height: 16 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "绑定手机号"
            font.pixelSize: 22
            font.bold: true
            color: root.textColor
        }
        Item { width: 1; height: 8 }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "根据国家对网络用户实名制的要求，需绑定手机号"
            font.pixelSize: 14
            color: root.greyColor
        }
        Item { width: 1; height: 30 }

        Item {
            width: parent.width
            height: 49
            TextField {
                id: phoneField
                objectName: "bindPhoneField"
                anchors.left: parent.left
                anchors.right: bindClear.visible ? bindClear.left : parent.right
                height: 48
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
                // Enter asks for the code as "获取验证码" does (it does nothing while that is grey).
                onAccepted: bindState.getCode()
                onTextEdited: {
                    var shown = bindState.phoneTextDidChange(text)
                    if (shown !== text) {
                        text = shown
                        cursorPosition = text.length
                    }
                }
            }
            Image {
                id: bindClear
                visible: bindState.clearVisible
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
                        bindState.clearPhone()
                    }
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Colors.colorsTheme("#F2F3F4") }
        }

        Item {
            width: parent.width
            height: 49
            TextField {
                id: codeField
                objectName: "bindCodeField"
                anchors.left: parent.left
                anchors.right: getCode.left
                height: 48
                leftPadding: 0
                background: null
                placeholderText: "请输入验证码"
                placeholderTextColor: root.greyColor
                color: root.textColor
                font.pixelSize: 16
                maximumLength: 6
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
                EnterKey.type: Qt.EnterKeyDone
                onTextChanged: bindState.code = text
                // Enter binds as "立即绑定" does (it does nothing until a number and code are there).
                onAccepted: bindState.bind()
            }
            Text {
                id: getCode
                objectName: "bindGetCode"
                anchors.right: parent.right
                anchors.verticalCenter: codeField.verticalCenter
                font.pixelSize: 14
                text: bindState.codeRequested ? bindState.countdown + "s后重新获取" : "获取验证码"
                color: !bindState.codeRequested && bindState.phoneValid ? "#8D65FF" : root.greyColor
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    enabled: !bindState.codeRequested && bindState.phoneValid
                    onClicked: bindState.getCode()
                }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Colors.colorsTheme("#F2F3F4") }
        }

        Item { width: 1; height: 40 }
        Rectangle {
            objectName: "bindButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 184
            height: 40
            radius: 20
            color: bindState.canBind || bindState.binding ? Colors.colorsTheme("#242A32", "#8D65FF")
                                                          : Colors.colorsTheme("#F2F3F4", "#2C2C31")
            Text {
                anchors.centerIn: parent
                visible: !bindState.binding
                text: "立即绑定"
                font.pixelSize: 16
                color: bindState.canBind ? "#FFFFFF" : root.greyColor
            }
            Image {
                anchors.centerIn: parent
                visible: bindState.binding
                width: 24; height: 24
                source: "qrc:/qt/qml/App/assets/images/ic_shuaxin_normal.svg"
                sourceSize: Qt.size(48, 48)
                RotationAnimator on rotation {
                    from: 0; to: 360; duration: 1000
                    loops: Animation.Infinite
                    running: bindState.binding
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    root.forceActiveFocus()
                    bindState.bind()
                }
            }
        }
    }
}
