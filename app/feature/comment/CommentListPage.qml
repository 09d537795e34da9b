pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The comment list sheet of a feed: the header with the count and the close button, the comments
// paged as the list scrolls, the comment bar at the foot. Dragging the list down from its top
// pulls the sheet; let go beyond 200 it closes.
Item {
    id: root
    objectName: "commentListPage"

    // Decimal text: a JavaScript number changes ids above 2^53.
    property string feedId: ""
    readonly property CommentListVM vm: listVm
    readonly property alias refreshList: refresh
    property real dragOffset: 0
    property bool closing: false
    // 0 while sliding in, 1 when open.
    property real shown: 0
    readonly property real panelTop: 40 + AppScreenMedia.safaTop
    readonly property real barHeight: 49 + AppScreenMedia.safaBottom

    signal closeRequested()

    anchors.fill: parent
    z: 900
    focus: true

    function close() {
        if (closing)
            return
        closing = true
        reporter.flush()
        listVm.dispose()
        slideOut.start()
    }

    // Escape closes the sheet wherever the keyboard is: in the input or delete sheet it used, or
    // nowhere once they have gone (the sheets above it take the key first while they are up).
    QZBackHandler {
        enabled: !root.closing
        onBack: root.close()
    }

    CommentListVM {
        id: listVm
        feedId: root.feedId
        Component.onCompleted: setContext(root)
    }
    Component.onCompleted: {
        listVm.startRefresh()
        slideIn.start()
    }
    Component.onDestruction: {
        reporter.flush()
        listVm.dispose()
    }

    TrackElementReporter {
        id: reporter
        view: 8 // the all-comments sheet
    }
    // The first report goes 800 ms after the first page has been answered.
    property bool firstReported: false
    Connections {
        target: listVm
        function onRebuilt() {
            if (!root.firstReported && listVm.firstPageAnswered) {
                root.firstReported = true
                reporter.delay()
            }
        }
    }

    NumberAnimation {
        id: slideIn
        target: root
        property: "shown"
        from: 0
        to: 1
        duration: 250
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: slideOut
        target: root
        property: "shown"
        to: 0
        duration: 200
        easing.type: Easing.InCubic
        onFinished: root.closeRequested()
    }
    NumberAnimation {
        id: springBack
        target: root
        property: "dragOffset"
        to: 0
        duration: 200
    }

    // The page above the sheet: a tap closes it.
    MouseArea {
        anchors.fill: parent
        onClicked: root.close()
    }

    Rectangle {
        id: panel
        objectName: "commentListPanel"
        x: 0
        width: root.width
        y: root.panelTop + root.dragOffset + (1 - root.shown) * root.height
        height: root.height - root.panelTop - root.barHeight + 10
        radius: 10
        color: Colors.colorsTheme("#FFFFFF", "#212126")

        // Taps on the panel stay on it.
        MouseArea { anchors.fill: parent }

        Item {
            id: header
            width: parent.width
            height: 50
            Text {
                objectName: "commentListTitle"
                anchors.centerIn: parent
                text: listVm.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                color: Colors.colorsTheme("#242A32", "#E6E6EB")
            }
            Item {
                objectName: "commentListClose"
                anchors.right: parent.right
                width: 50
                height: 50
                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    sourceSize: Qt.size(48, 48)
                    source: "qrc:/qt/qml/App/assets/images/"
                            + (AppScreenMedia.isDark ? "ic_pulldown_night.svg" : "ic_packup_normal.svg")
                }
                // An area, not a pointer handler: in Qt 6.4 a handler's tap also reaches the
                // handlers of the page under the panel.
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.close()
                }
            }
        }

        FocusDetector {
            id: listArea
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            width: parent.width
            policy: VisibilityPolicy.Center
            onVisibilityLost: reporter.report(false)
            onScrollEnd: {
                if (reporter.exposedIds.length > 4)
                    reporter.report(false)
            }

            QZRefresh {
                id: refresh
                objectName: "commentListRefresh"
                anchors.fill: parent
                controller: listVm.controller
                model: listVm.rows
                showEmpty: listVm.count === 0
                refreshEnabled: false
                loadEnabled: listVm.loadEnabled
                topBouncing: false
                footerExtent: 60
                noMoreText: "没有更多评论"
                dark: AppScreenMedia.isDark
                onLoad: listVm.startLoadMore()
                dragInterceptor: (delta, pixels) => {
                    const next = PanelDragRule.step(root.dragOffset, delta, pixels === 0)
                    if (next === undefined)
                        return false
                    springBack.stop()
                    root.dragOffset = next
                    return true
                }
                onPointerReleased: {
                    if (PanelDragRule.closesOnRelease(root.dragOffset, 200))
                        root.close()
                    else if (root.dragOffset > 0)
                        root.dragOffset = 0
                }
                onPointerCanceled: root.dragOffset = 0
                emptyView: listVm.firstLoading ? null : emptyComponent
                delegate: CommentListCell {
                    required property int index
                    required property var model
                    width: refresh.width
                    vm: root.vm
                    row: index
                    shown: model.comment
                    onExposed: id => reporter.add(id)
                }
            }

            LoadingWidget {
                objectName: "commentListFirstLoading"
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: listVm.firstLoading
            }
        }

        Component {
            id: emptyComponent
            QZBlank {
                objectName: "commentListBlank"
                title: "发布评论\n和大家一起讨论吧~"
                status: listVm.blankStatus
                bgColor: panel.color
                onBtnClick: listVm.startRefresh()
            }
        }
    }

    CommentWidget {
        id: bar
        anchors.bottom: parent.bottom
        anchors.bottomMargin: (root.shown - 1) * root.barHeight
        width: root.width
        isCommentList: true
        feedId: root.feedId
        onFeedCommented: comment => listVm.commentPosted(comment)
    }
}
