import QtQuick
import App.common
import App.common.widgets

// One message: the message icon (with the red dot while unread), the title and time, then the text
// in at most two lines.
Item {
    id: root
    objectName: "messageCell"

    property string title: ""
    property string content: ""
    property string showTime: ""
    property bool isRead: true
    signal tapped()

    implicitHeight: Math.max(48, texts.height) + 24
    height: implicitHeight

    TapBack {
        anchors.fill: parent
        type: TapBackType.Background
        onTap: root.tapped()
    }

    Item {
        id: icon
        x: 16
        y: 12
        width: 48
        height: 48
        Image {
            id: picture
            anchors.fill: parent
            sourceSize: Qt.size(96, 96)
            source: "qrc:/qt/qml/App/assets/images/img_message_normal.svg"
            visible: false
        }
        RoundedMask {
            anchors.fill: parent
            source: picture
            radius: 24
        }
        Rectangle {
            objectName: "messageUnreadDot"
            visible: !root.isRead
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.rightMargin: 4
            width: 8
            height: 8
            radius: 4
            color: "#FF4D4F"
        }
    }

    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 12
        spacing: 3

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, timeText.implicitHeight)
            Text {
                id: titleText
                objectName: "messageTitle"
                anchors.left: parent.left
                anchors.right: timeText.left
                anchors.rightMargin: 8
                text: SmallText.fitLines(root.title, maximumLineCount)
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.bold: true
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Colors.colorsTheme("#242A32", "#E6E8EB")
            }
            Text {
                id: timeText
                anchors.right: parent.right
                text: root.showTime
                textFormat: Text.PlainText
                font.pixelSize: 12
                maximumLineCount: 1
                color: "#A8B2BD"
            }
        }
        Text {
            objectName: "messageContent"
            width: parent.width
            text: SmallText.fitLines(root.content, maximumLineCount)
            textFormat: Text.PlainText
            font.pixelSize: 14
            lineHeight: 1.2
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Colors.colorsTheme("#646B72", "#A8B2BD")
        }
    }
}
