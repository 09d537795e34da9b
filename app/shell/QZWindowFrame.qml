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
    // The frame itself takes no point: only its title bar and edges do. As an item of the window's
    // size it would be the top item under the pointer everywhere, and a modal dialogue or sheet
    // drops a wheel event whose top item lies outside it, so no wheel or trackpad would reach one.
    containmentMask: QtObject {
        function contains(point: point): bool { return false }
    }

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
