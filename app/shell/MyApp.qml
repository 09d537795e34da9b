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

    Column {
        anchors.fill: parent

        QZTitleBar {
            id: titleBar
            width: parent.width
            visible: appState.showTitleBar
            height: visible ? appState.titleBarHeight : 0
            appState: appState
        }

        Item {
            id: pageArea
            width: parent.width
            height: parent.height - titleBar.height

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
    }

    // The window is frameless: its edges and corners resize it.
    WindowResizeEdges {
        window: root.Window.window
    }
}
