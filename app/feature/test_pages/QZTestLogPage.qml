import QtQuick
import App.common
import App.common.widgets
import App.feature

// The test-log viewer: the log file of test builds, one row per piece; "清除" deletes it.
Rectangle {
    id: root
    objectName: "testLogPage"
    color: Colors.backGround

    QZTestLogPageState { id: logState }

    QZAppBar {
        id: appBar
        width: parent.width
        title: "日志 " + Math.round(AppScreenMedia.screenWidth)
    }
    Text {
        objectName: "testLogClear"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: appBar.verticalCenter
        text: "清除"
        textFormat: Text.PlainText
        font.pixelSize: 15
        color: Colors.colorsTheme("#242A32")
        MouseArea { anchors.fill: parent; onClicked: logState.clear() }
    }
    ListView {
        objectName: "testLogList"
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: logState.pieces
        delegate: Item {
            id: line
            required property string modelData
            width: ListView.view.width
            height: piece.height + 20
            Text {
                id: piece
                objectName: "testLogPiece"
                x: 16
                y: 10
                width: parent.width - 32
                text: line.modelData
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font.pixelSize: 13
                color: Colors.colorsTheme("#242A32")
            }
        }
    }
}
