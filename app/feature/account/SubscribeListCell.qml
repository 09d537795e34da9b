import QtQuick
import App.common
import App.common.widgets

// One subscribed topic: its picture (with the "已下线" cover and the push mark), title (with the
// "事件追踪" tag for an event), description and last update, and the subscribe button.
Item {
    id: root
    objectName: "subscribeListCell"

    property string title: ""
    property string description: ""
    property string icon: ""
    property bool isEvent: false
    property bool isOffline: false
    property bool isPushOn: false
    property bool isSubscribed: true
    property string updateText: ""
    signal tapped()
    signal subscribeTapped()

    implicitHeight: 84
    height: implicitHeight

    TapBack {
        anchors.fill: parent
        type: TapBackType.Background
        onTap: root.tapped()
    }

    Item {
        id: picture
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 56

        QZCircleImageView {
            objectName: "subscribeListIcon"
            anchors.fill: parent
            radius: 20
            url: root.icon
        }
        Rectangle {
            anchors.fill: parent
            radius: 20
            color: "transparent"
            border.width: 0.5
            border.color: Colors.colorsTheme("#1A000000", "#1AFFFFFF")
        }
        Rectangle {
            objectName: "subscribeListOffline"
            visible: root.isOffline
            anchors.fill: parent
            radius: 20
            color: "#99000000"
            Text {
                anchors.centerIn: parent
                text: "已下线"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#FFFFFF"
            }
        }
        Image {
            objectName: "subscribeListPush"
            visible: root.isPushOn
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 16
            height: 17
            sourceSize: Qt.size(32, 34)
            source: "qrc:/qt/qml/App/assets/images/ic_kaiqituisong_pur_normal.svg"
        }
    }

    Column {
        id: texts
        anchors.left: picture.right
        anchors.leftMargin: 10
        anchors.right: button.left
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Row {
            width: parent.width
            spacing: 6
            Text {
                objectName: "subscribeListTitle"
                width: Math.min(implicitWidth, parent.width - (root.isEvent ? 68 : 0))
                anchors.verticalCenter: parent.verticalCenter
                text: SmallText.fitLines(root.title, maximumLineCount)
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Colors.colorsTheme("#242A32", "#E6E8EB")
            }
            QZTagWidget {
                objectName: "subscribeListEventTag"
                visible: root.isEvent
                anchors.verticalCenter: parent.verticalCenter
                text: "事件追踪"
            }
        }
        Text {
            width: parent.width
            text: SmallText.fitLines(root.description, maximumLineCount)
            textFormat: Text.PlainText
            font.pixelSize: 14
            maximumLineCount: 1
            elide: Text.ElideRight
            color: Colors.colorsTheme("#646B72", "#A8B2BD")
        }
        Text {
            objectName: "subscribeListUpdate"
            width: parent.width
            text: root.updateText
            textFormat: Text.PlainText
            font.pixelSize: 12
            maximumLineCount: 1
            elide: Text.ElideRight
            color: "#A8B2BD"
        }
    }

    Rectangle {
        id: button
        objectName: "subscribeListButton"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        height: 23
        radius: 11.5
        color: root.isSubscribed ? Colors.colorsTheme("#F2F3F4", "#26282D") : Colors.colorsTheme("#242A32", "#E6E8EB")
        Text {
            anchors.centerIn: parent
            text: root.isSubscribed ? "已订阅" : "订阅"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: root.isSubscribed ? "#A8B2BD" : Colors.colorsTheme("#FFFFFF", "#121316")
        }
        // Takes the press, so the row under it does not open the topic.
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            onClicked: root.subscribeTapped()
        }
    }
}
