import QtQuick
import App.common

// The day header of a recent-reads section.
Rectangle {
    id: root
    objectName: "recentReadSectionHeader"
    property string title: ""

    height: 40
    color: Colors.backGround

    Text {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Colors.colorsTheme("#242A32", "#E6E8EB")
    }
}
