import QtQuick
import QtWebEngine
import App.common
import App.common.widgets
import App.feature
import AppWeb

// The embedded browser's web engine view: the shared profile, the page bridge's channel and world,
// the navigation rule, and the page scripts, all in place before the first document is created.
WebEngineView {
    id: view
    objectName: "embeddedWebView"
    required property BrowserWidget widget
    readonly property BrowserWidgetState st: view.widget.browserState

    profile: WebWindowProfile.profile
    webChannel: view.widget.channel
    webChannelWorld: view.st.bridgeWorldId
    settings.playbackRequiresUserGesture: true
    settings.javascriptCanOpenWindows: false

    onNavigationRequested: function(request) {
        if (!view.st.acceptNavigation(request.url, request.isMainFrame))
            request.reject()
    }
    onLoadingChanged: function(info) {
        view.st.loadingChanged(info.status, info.url, info.errorCode, info.errorString)
    }
    onCertificateError: function(error) { WebWindowProfile.certificateError(error) }

    Component.onCompleted: {
        // Both scripts must be in place before the first document is created.
        // Qt 6.4's type description of QtWebEngine lacks the script enums, which qmllint then takes
        // for unqualified names; they resolve when the file runs.
        // qmllint disable unqualified
        var world = WebEngine.script()
        world.name = "lumo_bridge_world"
        world.sourceCode = view.st.bridgeWorldScript
        world.injectionPoint = WebEngineScript.DocumentCreation
        world.worldId = view.st.bridgeWorldId
        world.runsOnSubFrames = false
        var page = WebEngine.script()
        page.name = "lumo_bridge_page"
        page.sourceCode = view.st.pageChannelScript
        page.injectionPoint = WebEngineScript.DocumentCreation
        page.worldId = WebEngineScript.MainWorld
        page.runsOnSubFrames = false
        view.userScripts.insert(world)
        view.userScripts.insert(page)
        // qmllint enable unqualified
        view.st.view = view
        view.url = view.st.loadAddress()
    }
    Component.onDestruction: {
        const st = view.widget ? view.widget.browserState : null
        if (st && st.view === view)
            st.view = null
    }
}
