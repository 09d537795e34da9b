import QtQuick
import App.common
import App.common.widgets
import App.feature

// A detail page's web area on the desktop: the placeholder that opens the item's web-view window.
PCBrowserWidget {
    id: root
    required property DetailContentWidget detail

    url: root.detail.contentState.webUrl
    shownUrl: root.detail.contentState.shownUrl
    autoOpen: root.detail.openWindows
}
