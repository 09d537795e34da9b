import QtQuick
import App.common
import App.feature

// The like button beside a chat-room comment or reply: the applause picture and the count below it.
Item {
    id: root
    objectName: "commentLikeWidget"
    property alias comment: ls.comment
    property alias topicId: ls.topicId
    readonly property CommentLikeState likeState: ls

    implicitWidth: 2 + 26 + 12
    implicitHeight: column.implicitHeight

    CommentLikeState { id: ls }

    Column {
        id: column
        x: 2
        spacing: 0
        Image {
            objectName: "likeImage"
            width: 26; height: 26
            sourceSize: Qt.size(52, 52)
            source: ls.liked ? "qrc:/qt/qml/App/assets/images/ic_applaud_pressed.svg"
                                    : "qrc:/qt/qml/App/assets/images/ic_applaud_normal.svg"
        }
        Text {
            objectName: "likeCount"
            anchors.horizontalCenter: parent.horizontalCenter
            text: ls.countText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: ls.liked ? "#8D65FF" : Colors.colorsTheme("#A8B2BD", "#6B6B73")
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: ls.tap()
    }
}
