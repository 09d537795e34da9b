import QtQuick
import App.common
import App.common.widgets
import App.feature

// The web page's placeholder (desktop) that opens the web-view window on the page's address.
PCBrowserWidget {
    id: root
    required property QZWebViewPage page

    url: root.page.pageUrl
    title: root.page.pageTitle
    autoOpen: root.page.openWindows
}
