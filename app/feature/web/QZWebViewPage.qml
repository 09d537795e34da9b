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

    // The back key and the mouse's back button go where the back arrow goes.
    function back() { root.goBack() }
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

        // The browser or the placeholder is made with the page in hand: the address must be there
        // as it is made.
        FileLoader {
            id: bodyLoader
            anchors.fill: parent
            file: Qt.resolvedUrl(vm.embedsBrowser ? "WebPageEmbeddedBrowser.qml" : "WebPagePlaceholder.qml")
            properties: ({ page: root })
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
}
