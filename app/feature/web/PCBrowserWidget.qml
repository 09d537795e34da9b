import QtQuick
import App.common
import App.common.widgets
import App.feature

// Stands in for an embedded browser on the desktop: half a second after it is first shown it opens
// the address in a separate web-view window, and its button opens it again (for a user who closed
// the window). `shownUrl` is what the button reads; it defaults to the address itself, and a page
// whose address carries the session passes one without it.
Item {
    id: root
    objectName: "pcBrowserWidget"
    property string url: ""
    property string title: ""
    property string shownUrl: url
    property int openDelay: 500
    // Off: only the button opens the window (screens that are looked at, not read).
    property bool autoOpen: true
    property bool opened: false

    function open() {
        if (root.url.length > 0)
            PcWebWindowSupport.openWindow(root.title, root.url)
    }

    Timer {
        id: firstOpen
        interval: root.openDelay
        onTriggered: {
            // A page on its way out (gone back from, still sliding away) opens nothing.
            if (!root.enabled)
                return
            root.opened = true
            root.open()
        }
    }
    Component.onCompleted: if (autoOpen) firstOpen.start()

    QZButton {
        objectName: "pcBrowserButton"
        anchors.centerIn: parent
        width: Math.min(root.width - 40, label.implicitWidth + 32)
        height: 40
        radius: 20
        color: Colors.colorsTheme("#FFF5F5F7", "#FF2A2A30")
        action: function() { root.open() }
        Text {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 72)
            text: SmallText.fitLines("浏览: " + root.shownUrl, maximumLineCount)
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font.pixelSize: 14
            color: Colors.colorsTheme("#FF5C6370", "#FFA8B2BD")
        }
    }
}
