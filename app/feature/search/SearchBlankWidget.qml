import QtQuick
import App.common
import App.feature

// Nothing found: the empty picture, 没有找到"<query>"相关主题 or 内容 (a query longer than five
// characters cut to five and "..."), "赶快去创建一个吧" and the create-topic button.
Rectangle {
    id: root
    objectName: "searchBlank"
    property string query: ""
    property bool isTopic: true
    property int trackPage: -1

    color: Colors.backGround

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -50
        width: parent.width - 108
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 160
            height: 160
            sourceSize: Qt.size(320, 320)
            source: "qrc:/qt/qml/App/assets/images/img_wushuju_normal.svg"
        }
        Item { width: 1; height: 20 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Text {
                text: "没有找到\""
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: Colors.colorsTheme("#242A32", "#E6E8EB")
            }
            Text {
                objectName: "searchBlankQuery"
                text: root.query.length > 5 ? root.query.substring(0, 5) + "..." : root.query
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: "#8D65FF"
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                objectName: "searchBlankKind"
                text: "\"相关" + (root.isTopic ? "主题" : "内容")
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: Colors.colorsTheme("#242A32", "#E6E8EB")
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "赶快去创建一个吧"
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: Colors.colorsTheme("#242A32", "#E6E8EB")
        }
        Item { width: 1; height: 23 }
        CreateEntranceWidget {
            objectName: "searchBlankCreate"
            anchors.horizontalCenter: parent.horizontalCenter
            pillHeight: 34
            sideSpace: 20
            onTapped: CreateSubjectGate.createSubjectEntry(root, root.trackPage)
        }
    }
}
