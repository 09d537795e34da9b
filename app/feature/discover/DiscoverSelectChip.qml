import QtQuick
import App.common

// One category chip: bold in the accent colour on a tinted pill (top-left corner square) when
// selected, plain text otherwise.
Item {
    id: root
    objectName: "discoverSelectChip"

    property string name: ""
    property bool selected: false
    signal tapped()

    width: label.implicitWidth + 20
    height: 28

    Rectangle {
        anchors.fill: parent
        visible: root.selected
        radius: 8
        color: Colors.colorsTheme("#FFE8EFFE", "#FF1A2438")
        Rectangle {
            width: 8
            height: 8
            color: parent.color
        }
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.name
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.bold: root.selected
        color: root.selected ? "#FF3E7BFA" : Colors.colorsTheme("#FF646B72", "#FFA8B2BD")
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.tapped()
    }
}
