import QtQuick
import QtQuick.Controls

// The root StackView as the root application object holds it.
Window {
    width: 400
    height: 600
    visible: true
    StackView {
        objectName: "rootStack"
        anchors.fill: parent
        initialItem: Rectangle { objectName: "mainTab"; color: "#FFFFFFFF" }
    }
}
