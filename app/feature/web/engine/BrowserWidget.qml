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

    // A view is made with this widget in hand: its profile and page bridge must be there as it is
    // made. A failed load drops the view; the retry makes a fresh one.
    FileLoader {
        id: loader
        anchors.fill: parent
        file: st.loadError ? "" : Qt.resolvedUrl("BrowserWebView.qml")
        properties: ({ widget: root })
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
