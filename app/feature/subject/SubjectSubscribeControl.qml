import QtQuick
import App

// The header's subscribe control: the black "订阅" button, which after a subscribe fades to
// translucent white and narrows to the subscribed icon. The push button beside it belongs to the
// phone builds only and is never shown on the desktop.
Item {
    id: root
    objectName: "subjectSubscribeControl"

    property SubjectHeaderVM headerVM: null
    signal subscribeTapped()

    readonly property bool subscribed: headerVM !== null && headerVM.isSubscribed
    width: 165
    height: 28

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
