import QtQuick
import App.common
import App.common.widgets
import App.feature

// A detail page's web area on phones: the embedded browser, from the browser engine's module (loaded
// on first use); its state answers the page script's shares of this page.
Item {
    id: holder
    objectName: "detailEmbeddedBrowser"
    required property DetailContentWidget detail
    property Item body: null

    Component.onCompleted: {
        const st = holder.detail.contentState
        var component = WebEngineModule.component("BrowserWidget")
        if (!component || component.status !== Component.Ready) {
            console.error("embedded browser not made:", component ? component.errorString() : "")
            return
        }
        var made = component.createObject(holder, { url: st.webUrl })
        made.width = Qt.binding(function() { return holder.width })
        made.height = Qt.binding(function() { return holder.height })
        made.url = Qt.binding(function() { return st.webUrl })
        made.pageFinished.connect(function(address) { st.pageFinished(address) })
        body = made
        st.browser = made.browserState
    }
    Component.onDestruction: {
        const st = holder.detail ? holder.detail.contentState : null
        if (body && st && st.browser === body.browserState)
            st.browser = null
    }
}
