import QtQuick
import App.common
import App.common.widgets

// A cover picture cropped to fill, with its placeholder while it loads or after it failed (a
// picture placeholder for picture items, else a video one) and the play icon for videos.
Item {
    id: root
    property string url: ""
    property bool isPicture: true
    property bool play: false
    property real radius: 4
    property real playSize: 40

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        clip: true
        color: "transparent"
        QZDefaultImageCover {
            anchors.fill: parent
            visible: root.isPicture && image.status !== Image.Ready
        }
        QZDefaultVideoCover {
            anchors.fill: parent
            visible: !root.isPicture && image.status !== Image.Ready
        }
        QZNetworkImage {
            id: image
            anchors.fill: parent
            url: root.url
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(root.width * 2, root.height * 2)
        }
    }
    Image {
        visible: root.play
        anchors.centerIn: parent
        width: root.playSize
        height: root.playSize
        source: "qrc:/qt/qml/App/assets/images/ic_play_normal.svg"
        sourceSize: Qt.size(80, 80)
    }
}
