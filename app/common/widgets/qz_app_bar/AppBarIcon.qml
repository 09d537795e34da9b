import QtQuick

// One 23 by 23 icon of an app bar with its own tap; a hidden icon takes no taps.
Image {
    id: root
    signal tapped()
    anchors.verticalCenter: parent.verticalCenter
    width: 23
    height: 23
    sourceSize: Qt.size(46, 46)
    MouseArea {
        anchors.fill: parent
        anchors.margins: -8
        enabled: root.visible
        onClicked: root.tapped()
    }
}
