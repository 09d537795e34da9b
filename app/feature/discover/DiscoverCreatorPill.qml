import QtQuick
import App.common
import App.common.widgets

// Who created a topic: a grey pill with the avatar in a white ring, a star badge on it and the name.
Rectangle {
    id: root

    property string userName: ""
    property string userAvatar: ""

    height: 22
    width: content.implicitWidth + 10
    radius: 11
    color: Colors.colorsTheme("#FFF2F6F9", "#FF2A2A30")

    Row {
        id: content
        x: 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Item {
            width: 20
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                anchors.centerIn: parent
                width: 20
                height: 20
                radius: 10
                color: "white"
                QZCircleImageView {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    radius: 9
                    url: root.userAvatar
                }
            }
            Image {
                x: 12
                y: 12
                width: 10
                height: 10
                sourceSize: Qt.size(20, 20)
                source: "qrc:/qt/qml/App/assets/images/ic_star_normal.svg"
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.userName
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Colors.colorsTheme("#FF646B72")
        }
    }
}
