import QtQuick
import QtWebEngine
import App.common.widgets
import App.feature
import AppWeb

// The embedded browser: one web engine view that loads `url`, follows the navigation rule, runs the
// page script after each page and carries the page bridge ("callHandler"). A failed load shows the
// no-network blank view; its retry builds a fresh view that loads the address again.
Item {
    id: root
    objectName: "browserWidget"
    property string url: ""
    readonly property alias browserState: st
    readonly property var webView: loader.item
    signal pageStarted(string url)
    signal pageFinished(string url)
    signal reloadTapped()
    // Made once: views built again after a failed load keep the page bridge.
    readonly property var channel: WebWindowProfile.bridgeChannel(st.channelEndpoint, st)

    BrowserWidgetState {
        id: st
        url: root.url
        onPageStarted: (address) => root.pageStarted(address)
        onPageFinished: (address) => root.pageFinished(address)
        onReloadRequested: root.reloadTapped()
    }

    Loader {
        id: loader
        anchors.fill: parent
        active: !st.loadError
        sourceComponent: WebEngineView {
            id: view
            objectName: "embeddedWebView"
            profile: WebWindowProfile.profile
            webChannel: root.channel
            webChannelWorld: st.bridgeWorldId
            settings.playbackRequiresUserGesture: true
            settings.javascriptCanOpenWindows: false

            onNavigationRequested: function(request) {
                if (!st.acceptNavigation(request.url, request.isMainFrame))
                    request.reject()
            }
            onLoadingChanged: function(info) {
                st.loadingChanged(info.status, info.url, info.errorCode, info.errorString)
            }
            onCertificateError: function(error) { WebWindowProfile.certificateError(error) }

            Component.onCompleted: {
                // Both scripts must be in place before the first document is created.
                var world = WebEngine.script()
                world.name = "lumo_bridge_world"
                world.sourceCode = st.bridgeWorldScript
                world.injectionPoint = WebEngineScript.DocumentCreation
                world.worldId = st.bridgeWorldId
                world.runsOnSubFrames = false
                var page = WebEngine.script()
                page.name = "lumo_bridge_page"
                page.sourceCode = st.pageChannelScript
                page.injectionPoint = WebEngineScript.DocumentCreation
                page.worldId = WebEngineScript.MainWorld
                page.runsOnSubFrames = false
                view.userScripts.insert(world)
                view.userScripts.insert(page)
                st.view = view
                view.url = st.loadAddress()
            }
            Component.onDestruction: if (st.view === view) st.view = null
        }
    }

    QZBlank {
        objectName: "browserErrorBlank"
        anchors.fill: parent
        visible: st.loadError
        fixedHeight: true
        showButton: true
        status: BlankStatus.NoNetworkError
        onBtnClick: st.retry()
    }
}
