import QtQuick
import App.common.widgets
import App.shell

// The frameless window's own frame, meant to lie above every page, dialogue, sheet and overlay of
// the window (they live in its content item): the title bar along the top and, over it, the
// resize edges along every border. The top edge and the top corners therefore resize the window,
// and the rest of the title bar moves it.
Item {
    id: frame
    objectName: "windowFrame"

    required property MyAppState appState
    readonly property real titleBarHeight: titleBar.height

    z: 3000000

    QZTitleBar {
        id: titleBar
        width: frame.width
        visible: frame.appState.showTitleBar
        height: visible ? frame.appState.titleBarHeight : 0
        appState: frame.appState
    }

    WindowResizeEdges {
        window: frame.appState.window
    }
}
