import QtQuick
import App.common

// The on/off switch of the personal pages, drawn at 0.9 scale with the accent colour when on. It
// does not move by itself: a tap reports the wanted value and the owner decides what `checked` is.
Item {
    id: root
    property bool checked: false
    signal toggled(bool value)

    implicitWidth: 51 * 0.9
    implicitHeight: 31 * 0.9

    Rectangle {
        id: track
        width: 51; height: 31
        radius: 15.5
        scale: 0.9
        anchors.centerIn: parent
        color: root.checked ? "#FF8D65FF" : Colors.colorsTheme("#E9E9EB", "#39393D")
        Behavior on color { ColorAnimation { duration: 120 } }
        Rectangle {
            width: 27; height: 27
            radius: 13.5
            y: 2
            x: root.checked ? track.width - width - 2 : 2
            color: "#FFFFFF"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.checked)
    }
}
