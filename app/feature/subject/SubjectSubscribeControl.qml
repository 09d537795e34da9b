pragma ComponentBehavior: Bound
import QtQuick
import App.common.widgets
import App.feature

// The header's subscribe control: the black "订阅" button, which after a subscribe fades to
// translucent white and narrows to the subscribed icon; then, except on the desktops, the push
// button slides in beside it and opens the topic's push settings.
Item {
    id: root
    objectName: "subjectSubscribeControl"

    property SubjectHeaderVM headerVM: null
    signal subscribeTapped()

    readonly property bool subscribed: headerVM !== null && headerVM.isSubscribed
    width: 165
    height: 28

    // The push button: 54 from the right edge, sliding in from the right as the subscribe settles.
    Item {
        objectName: "subjectPushButtonArea"
        visible: root.subscribed && root.headerVM.showsPushButton
        anchors.right: parent.right
        anchors.rightMargin: 54
        width: 110
        height: 28
        clip: true
        QZButton {
            objectName: "subjectPushButton"
            x: 110 * (1 - (root.headerVM ? root.headerVM.notificationAnimationPercent : 0))
            width: 110
            height: 28
            radius: 14
            color: root.headerVM && root.headerVM.isPushOn ? Qt.rgba(1, 1, 1, 0.2) : "#000000"
            borderColor: root.headerVM && root.headerVM.isPushOn ? Qt.rgba(1, 1, 1, 0.8) : undefined
            borderWidth: root.headerVM && root.headerVM.isPushOn ? 1 : undefined
            action: () => root.openNotificationSetting()
            Row {
                anchors.centerIn: parent
                spacing: 4
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.headerVM ? root.headerVM.notificationText : ""
                    textFormat: Text.PlainText
                    color: "#FFFFFF"
                    font.pixelSize: 14
                }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 6
                    sourceSize: Qt.size(20, 12)
                    source: "qrc:/qt/qml/App/assets/images/ic_pulldown_small_normal.svg"
                }
            }
        }
    }

    property QZRouteResult notificationRoute: null
    function openNotificationSetting() {
        root.notificationRoute = HalfScreen.showView(notificationSheet, root,
                                                     { bgColor: "transparent", leftPadding: 0, rightPadding: 0 })
        return root.notificationRoute
    }
    Component {
        id: notificationSheet
        SubjectDetailNotificationSettingPage {
            headerVM: root.headerVM
            closeSheet: () => HalfScreen.closeView(root.notificationRoute, undefined)
        }
    }

    QZButton {
        id: button
        objectName: "subjectSubscribeButton"
        anchors.right: parent.right
        width: root.subscribed ? root.headerVM.subscribeWidth : 98
        height: 28
        radius: 14
        color: root.subscribed ? root.headerVM.subscribeColor : "#000000"
        borderColor: root.subscribed ? Qt.rgba(1, 1, 1, 0.8) : undefined
        borderWidth: root.subscribed ? 1 : undefined
        action: () => root.subscribeTapped()

        Row {
            anchors.centerIn: parent
            spacing: 2
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: root.subscribed ? 14 : 14
                height: root.subscribed ? 10 : 14
                sourceSize: Qt.size(width * 2, height * 2)
                source: root.subscribed ? "qrc:/qt/qml/App/assets/images/ic_subscribed_normal.svg"
                                        : "qrc:/qt/qml/App/assets/images/ic_subscription_mormal.svg"
            }
            Text {
                visible: !root.subscribed
                anchors.verticalCenter: parent.verticalCenter
                text: "订阅"
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.pixelSize: 14
            }
        }
    }
}
