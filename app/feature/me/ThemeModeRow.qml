import QtQuick
import App.common
import App.common.widgets

// One row of the day and night block: the title and the selection mark at the right.
QZButton {
    id: row
    property string title: ""
    property bool selected: false
    height: 22

    Item {
        width: row.width
        height: 22
        Text {
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
            color: Colors.colorsTheme("#242A32")
        }
        Image {
            objectName: "themeRowCheck"
            visible: row.selected
            x: row.width - 20 - width
            anchors.verticalCenter: parent.verticalCenter
            width: 20; height: 20
            source: "qrc:/qt/qml/App/assets/images/ic_tijiao_normal.svg"
            sourceSize: Qt.size(40, 40)
        }
        Rectangle {
            visible: !row.selected
            x: row.width - 20 - width
            anchors.verticalCenter: parent.verticalCenter
            width: 20; height: 20
            radius: 10
            color: "#FFFFFF"
            border.width: 1
            border.color: Qt.rgba(0xB1 / 255, 0xB1 / 255, 0xB1 / 255, 0.3)
        }
    }
}
