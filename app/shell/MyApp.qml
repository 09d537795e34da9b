import QtQuick
import App.common
import App.common.widgets
import App.shell

// The root application object: the desktop title bar above one navigator holding every page.
Rectangle {
    id: root
    color: AppScreenMedia.isDark ? "#000000" : "#FFFFFF"

    MyAppState {
        id: appState
        window: root.Window.window
    }

    // The pages, the overlays' area: dialogues and sheets centre and dim here, under the title bar.
    Item {
        id: pageArea
        objectName: "windowPageArea"
        y: windowFrame.titleBarHeight
        width: parent.width
        height: parent.height - windowFrame.titleBarHeight

        QZMainTabPage {
            id: mainTabPage
            width: pageArea.width
            height: pageArea.height
        }

        // Built when the navigator is first asked for; the main tab page moves into it.
        Loader {
            id: rootStackLoader
            anchors.fill: parent
        }

        Connections {
            target: QZNavigatorObserver
            function onStackWanted() {
                if (rootStackLoader.status === Loader.Null)
                    rootStackLoader.setSource("QZRootStack.qml", { firstPage: mainTabPage })
            }
        }
    }

    // The title bar and the resize edges, above every page, dialogue, sheet, toast and loading
    // overlay of the window (they live in its content item), so they take the first click whatever
    // is open.
    QZWindowFrame {
        id: windowFrame
        parent: root.Window.window ? root.Window.window.contentItem : root
        x: root.x
        y: root.y
        width: root.width
        height: root.height
        appState: appState
    }
}
