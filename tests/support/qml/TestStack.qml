import QtQuick
import App.shell

// The client's root stack (its transitions and back handling), as the root object holds it.
Window {
    width: 400
    height: 600
    visible: true
    QZRootStack {
        anchors.fill: parent
        firstPage: Rectangle { objectName: "mainTab"; color: "#FFFFFFFF" }
    }
}
