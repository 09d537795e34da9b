import QtQuick
import QtQuick.Dialogs

// A route's page that notes the window it was made in, and holds a file dialog as a form does.
Rectangle {
    property string routeName: ""
    property var routeArguments
    property var windowWhenMade: null
    readonly property alias dialog: fileDialog
    color: "#FFF2F3F4"
    Component.onCompleted: windowWhenMade = Window.window
    FileDialog { id: fileDialog }
}
