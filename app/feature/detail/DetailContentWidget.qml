import QtQuick
import App.common
import App.common.widgets
import App.feature

// The body of the detail page for an item shown as a web page: the web area (on the desktop the
// placeholder that opens the separate web-view window, on phones the embedded browser) under its
// loading cover, the app bar on top and the comment bar at the bottom. An item without any address
// shows the blank view instead.
Rectangle {
    id: root
    objectName: "detailContentWidget"
    property FeedDetailPageState pageState
    property string routeId: ""
    readonly property alias contentState: st
    readonly property alias appBar: appBar
    readonly property alias commentBar: commentBar
    readonly property real appBarHeight: 44 + AppScreenMedia.safaTop
    readonly property real webViewMarginTop: appBarHeight
    // Whether the desktop placeholder opens the web-view window by itself.
    property bool openWindows: true

    color: Colors.backGround

    DetailContentState {
        id: st
        page: root.pageState
        routeId: root.routeId
    }

    Component.onCompleted: {
        st.start(root)
        st.bindAppBar(appBar.barState)
        st.bindCommentBar(commentBar.barState)
    }
    Component.onDestruction: {
        // The desktop's placeholder has no scroll position to keep.
        st.leave(undefined)
        st.dispose()
    }

    Item {
        id: contentArea
        objectName: "detailContentArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: root.webViewMarginTop
        height: root.height - root.webViewMarginTop - 49

        // The web area is made with this widget in hand: it reads the address and the window
        // setting as it starts.
        FileLoader {
            id: webArea
            anchors.fill: parent
            properties: ({ detail: root })
            // Picked at each change of the state rather than bound: the view made here tells the
            // state about itself as it starts, which would run a binding on `file` inside its own
            // write.
            function pick() {
                file = !st.hasUrl ? ""
                    : Qt.resolvedUrl(st.embedsBrowser ? "DetailEmbeddedBrowser.qml" : "DetailWebPlaceholder.qml")
            }
            Component.onCompleted: pick()
            Connections {
                target: st
                function onChanged() { webArea.pick() }
            }
        }

        QZBlank {
            objectName: "detailBlank"
            visible: !st.hasUrl
            anchors.fill: parent
            fixedHeight: true
            showButton: true
            status: st.loadOk ? BlankStatus.Loading : BlankStatus.NoNetworkError
            onBtnClick: st.retry()
        }

        Rectangle {
            objectName: "detailLoadingCover"
            anchors.fill: parent
            visible: st.hasUrl && st.loading
            color: Colors.backGround
            LoadingWidget {
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
    }

    DetailAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: root.appBarHeight
        routeId: root.routeId
        onBackTapped: Navigation.back(root)
    }
    Connections {
        target: appBar.barState
        function onSubscribeRequested() {
            if (root.pageState)
                root.pageState.hideGuide()
        }
    }

    CommentWidget {
        id: commentBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        trackPage: TrackPage.TrackPage.contentDetail
        zolAnimationView: Component { QZAnimationView {} }
    }
}
