import QtQuick
import QtQuick.Controls
import App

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

        StackView {
            id: rootStack
            objectName: "rootStack"
            width: parent.width
            height: parent.height - titleBar.height
            initialItem: QZMainTabPage {}
            // Every named route is pushed on this stack, and the observer reports its pages.
            Component.onCompleted: QZNavigatorObserver.attach(rootStack)
        }
    }

    // The window is frameless: its edges and corners resize it.
    QZWindowResizeEdges {
        window: root.Window.window
    }
}
