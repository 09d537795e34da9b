import QtQuick
import QtQuick.Window
import QtWebEngine
import App.common.widgets
import App.feature
import AppWeb

// The separate web-view window: a 30-high title bar of our own (drag to move, double-click to
// maximise, close) over the page. Its brightness is the application's theme when it opened.
Window {
    id: win
    property string pageTitle: ""
    property url address
    property string injectScript: ""
    property bool dark: false
    readonly property alias webView: view

    width: PcWebWindowSupport.windowWidth
    height: PcWebWindowSupport.windowHeight
    minimumWidth: PcWebWindowSupport.minimumWidth
    minimumHeight: PcWebWindowSupport.minimumHeight
    title: pageTitle
    flags: Qt.Window | Qt.FramelessWindowHint
    // Under the page: what the page asks for, light unless it declares only a dark colour scheme.
    // A page without a background of its own (the agreements, the complaint page) keeps dark text,
    // so a dark theme's background would leave it unreadable; pages opened for the dark theme paint
    // their own.
    property bool pageDark: false
    color: pageDark ? "#121212" : "#FFFFFF"

    onClosing: PcWebWindowSupport.windowClosed(win)

    Rectangle {
        id: titleBar
        objectName: "webWindowTitleBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: PcWebWindowSupport.titleBarHeight
        color: win.dark ? "#1E1E1E" : "#F2F3F4"

        // The same drag area as the main window's title bar, under the close button.
        WindowDragArea {
            objectName: "webWindowDragArea"
            anchors.fill: parent
            window: win
        }
        Text {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 120)
            elide: Text.ElideRight
            text: SmallText.fitLines(win.pageTitle, 1)
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: win.dark ? "#E6E6E6" : "#242A32"
        }
        Rectangle {
            objectName: "webWindowClose"
            anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
            width: 12
            height: 12
            radius: 6
            color: closeArea.containsMouse ? (win.dark ? "#FF6159" : "#E0443E") : (win.dark ? "#E0443E" : "#FF6159")
            MouseArea {
                id: closeArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: win.close()
            }
        }
    }

    WebEngineView {
        id: view
        objectName: "webView"
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom; bottom: parent.bottom }
        profile: WebWindowProfile.profile
        backgroundColor: win.color

        onNavigationRequested: function(request) {
            if (!PcWebWindowSupport.acceptNavigation(request.url, view, request.isMainFrame))
                request.reject()
        }
        onCertificateError: function(error) { WebWindowProfile.certificateError(error) }
        onLoadingChanged: function(request) {
            if (request.status === WebEngineView.LoadSucceededStatus) {
                view.runJavaScript(PcWebWindowSupport.colorSchemeScript(), function(scheme) {
                    win.pageDark = PcWebWindowSupport.asksForDark(scheme)
                })
            }
        }

        Component.onCompleted: {
            // The script must be in place before the first document is created.
            if (win.injectScript !== "") {
                // Qt 6.4's type description of QtWebEngine lacks the script enums (see
                // BrowserWebView.qml).
                // qmllint disable unqualified
                var script = WebEngine.script()
                script.name = "lumo_inject"
                script.sourceCode = win.injectScript
                script.injectionPoint = WebEngineScript.DocumentCreation
                script.worldId = WebEngineScript.MainWorld
                script.runsOnSubFrames = true
                view.userScripts.insert(script)
                // qmllint enable unqualified
            }
            view.url = win.address
        }
    }

    // Frameless: the edges and corners resize the window.
    WindowResizeEdges {
        window: win
    }
}
