import QtQuick
import App.common

// One row of the topic form: a bold section title, 10 of space, a rounded box holding the row's
// content, and 20 of space below.
Column {
    id: root
    property string title: ""
    property string titleNote: ""
    property real boxHeight: 48
    default property alias content: box.data

    spacing: 0
    Row {
        Text {
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            color: Colors.colorsTheme("#222222", "#E6E6E6")
        }
        Text {
            visible: root.titleNote !== ""
            text: root.titleNote
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Colors.colorsTheme("#999999", "#6B6B6B")
        }
    }
    Item { width: 1; height: 10 }
    Rectangle {
        id: box
        width: root.width
        height: root.boxHeight
        radius: 6
        color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")
    }
    Item { width: 1; height: 20 }
}
