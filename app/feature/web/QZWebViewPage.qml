import QtQuick
import App.common
import App.common.widgets
import App.feature

// The generic web page (route "WebViewPageRouter", argument {url, title}): a title bar over the
// browser of the platform and the no-network overlay. On phones the browser is embedded and its
// page may call the application; on the desktop the placeholder opens the web-view window.
Rectangle {
    id: root
    objectName: "qzWebViewPage"
    property var routeArguments
    readonly property string pageUrl: routeArguments && routeArguments.url ? routeArguments.url : ""
    readonly property string pageTitle: routeArguments && routeArguments.title ? routeArguments.title : ""
    readonly property alias statusModel: vm
    readonly property var browser: bodyLoader.item && vm.embedsBrowser ? bodyLoader.item : null
    // Off: the desktop placeholder only opens the window when its button is pressed.
    property bool openWindows: true

    color: Colors.backGround

    WebPageStatusViewModel { id: vm }

    function goBack() {
        var view = root.browser ? root.browser.webView : null
        if (view && view.canGoBack)
            view.goBack()
        else
            Navigation.back(root)
    }

    QZAppBar {
        id: appBar
        objectName: "webViewAppBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: root.pageTitle
        showDivider: true
        leftImg1Click: function() { root.goBack() }
        leftImg2Visible: vm.closeVisible
        leftImg2Click: function() { Navigation.back(root) }
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom

        Loader {
            id: bodyLoader
            anchors.fill: parent
            sourceComponent: vm.embedsBrowser ? embedded : placeholder
        }

        QZBlank {
            objectName: "webPageStatusBlank"
            anchors.fill: parent
            visible: vm.pageStatus !== 0
            fixedHeight: true
            showButton: true
            title: "网络开小差了，刷新试试～"
            status: BlankStatus.NoNetworkError
            onBtnClick: {
                vm.retry()
                if (root.browser)
                    root.browser.browserState.reload()
            }
        }
    }

    Component {
        id: embedded
        // The embedded browser belongs to the browser engine's module, loaded on first use. Its
        // address must be there when it is made: the view loads it as it completes.
        Item {
            id: holder
            property Item body: null
            readonly property var webView: body ? body.webView : null
            readonly property var browserState: body ? body.browserState : null
            Component.onCompleted: {
                var component = WebEngineModule.component("BrowserWidget")
                if (!component || component.status !== Component.Ready) {
                    console.error("embedded browser not made:", component ? component.errorString() : "")
                    return
                }
                var made = component.createObject(holder, { url: root.pageUrl })
                made.width = Qt.binding(function() { return holder.width })
                made.height = Qt.binding(function() { return holder.height })
                made.url = Qt.binding(function() { return root.pageUrl })
                made.pageStarted.connect(function(address) { vm.pageStarted(address, root.pageUrl) })
                body = made
            }
        }
    }
    Component {
        id: placeholder
        PCBrowserWidget {
            url: root.pageUrl
            title: root.pageTitle
            autoOpen: root.openWindows
        }
    }
}
