import QtQuick
import App.common
import App.common.widgets
import App.feature

// The web page's embedded browser (phones). It belongs to the browser engine's module, loaded on
// first use. Its address must be there when it is made: the view loads it as it completes.
Item {
    id: holder
    required property QZWebViewPage page
    property Item body: null
    readonly property var webView: body ? body.webView : null
    readonly property var browserState: body ? body.browserState : null

    Component.onCompleted: {
        const page = holder.page
        var component = WebEngineModule.component("BrowserWidget")
        if (!component || component.status !== Component.Ready) {
            console.error("embedded browser not made:", component ? component.errorString() : "")
            return
        }
        var made = component.createObject(holder, { url: page.pageUrl })
        made.width = Qt.binding(function() { return holder.width })
        made.height = Qt.binding(function() { return holder.height })
        made.url = Qt.binding(function() { return page.pageUrl })
        made.pageStarted.connect(function(address) { page.statusModel.pageStarted(address, page.pageUrl) })
        body = made
    }
}
