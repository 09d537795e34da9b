pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// An event topic's content under its header: the timeline ("事件追踪") with its order switch,
// pulled to refresh and paged at its end; at the bottom the chat room's comment strip, and over
// everything the chat-room sheet that a tap or an upward drag on the strip brings up.
Item {
    id: root
    objectName: "subjectDetailEventListPage"

    property SubjectDetailPageState pageState: null
    property QZHeader loadingHeader: null
    property bool autoShowComments: false
    signal subscribeTapped()

    readonly property alias listVM: listModel
    readonly property alias sheetState: sheet
    readonly property alias refreshList: refresh
    readonly property ChatRoomHolder chatRoom: listModel.chatRoomData
    // The open sheet's card starts this far below the top of the topic page, clear of the bar
    // over it, so the bar's back button and long-image button keep the background they are drawn
    // for.
    readonly property real sheetOpenTop: 100
    // The mask over the app bar while the sheet is up; a tap on it closes the sheet.
    readonly property bool appBarMaskShown: sheet.maskShown
    function appBarMaskTapped() { sheet.dismissCommentList() }

    SubjectDetailEventListVM {
        id: listModel
        autoShowComments: root.autoShowComments
        pageState: root.pageState
        onOpenFeedRequested: (feed, eventPage, clickPlace) => Navigation.openFeed(feed, eventPage, "", null, clickPlace)
        onAutoShowCommentsRequested: sheet.showCommentList(false)
        Component.onCompleted: setContext(root)
    }
    Component.onDestruction: listModel.dispose()

    // The page's storage: a chat room opened again starts where the last one was left.
    PageStorageBucket { id: topicPageStorage }

    SubjectEventSheetState {
        id: sheet
        hasChatRoom: root.chatRoom !== null
        roomHasContent: root.chatRoom !== null && root.chatRoom.roomHasContent
        topicId: listModel.topicId
        screenHeight: root.height - root.sheetOpenTop
    }

    QZRefresh {
        id: refresh
        width: root.width
        height: root.height - (root.chatRoom !== null ? sheet.bottomBarHeight : 0)
        controller: listModel.controller
        model: listModel.listRows
        // Under the chat-room sheet the timeline takes no taps: pointer handlers below a layer
        // that accepted a press still see it.
        enabled: !sheet.commentListVisible
        header: root.loadingHeader
        loadEnabled: listModel.loadMergeDataSuccess
        topBouncing: false
        footerExtent: 60
        noMoreText: "没有更多内容"
        dark: AppScreenMedia.isDark
        onRefresh: listModel.startRefresh()
        onLoad: listModel.startLoadMore()

        // The topic header, the timeline's title row, then one row per item; a row draws its
        // item's live record.
        delegate: BoundLoader {
            id: cell
            required property int kind
            required property int row
            required property var feed
            width: ListView.view ? ListView.view.width : 0
            fillWidth: true
            sourceComponent: kind === SubjectListRows.Header ? headerCell
                           : kind === SubjectListRows.SectionHeader ? sectionCell : feedCell

            Component {
                id: headerCell
                SubjectTopHeader {
                    width: root.width
                    pageState: root.pageState
                    listEmptyType: listModel.emptyType
                    listToBottom: sheet.bottomBarHeight
                    pageHeight: root.height
                    onSubscribeTapped: root.subscribeTapped()
                }
            }
            Component {
                id: sectionCell
                Rectangle {
                    objectName: "eventSectionHeader"
                    width: root.width
                    height: listModel.count > 0 ? 54 : 0
                    color: Colors.colorsTheme("#FFFFFFFF")
                    visible: listModel.count > 0

                    Text {
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: "事件追踪"
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.bold: true
                        color: Colors.colorsTheme("#242A32")
                    }
                    QZButton {
                        objectName: "eventOrderSwitch"
                        anchors.right: parent.right
                        anchors.rightMargin: 15
                        anchors.verticalCenter: parent.verticalCenter
                        width: orderRow.width + 10
                        height: 30
                        action: () => listModel.startChangeOrder()
                        Row {
                            id: orderRow
                            anchors.centerIn: parent
                            spacing: 3
                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 14
                                height: 14
                                sourceSize: Qt.size(28, 28)
                                source: "qrc:/qt/qml/App/assets/images/"
                                        + (listModel.desc ? "ic_positive_" : "ic_inverted_")
                                        + (AppScreenMedia.isDark ? "night" : "normal") + ".svg"
                            }
                            Text {
                                objectName: "eventOrderText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: listModel.desc ? "正序" : "倒序"
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                color: Colors.colorsTheme("#646B72", "#C2C5CD")
                            }
                        }
                    }
                }
            }
            Component {
                id: feedCell
                SubjectDetailEventFeedCell {
                    width: root.width
                    feed: cell.feed
                    isFirst: cell.row === 0
                    isLast: cell.row === listModel.rows.count - 1
                    onTapped: listModel.tapFeed(cell.row)
                }
            }
        }
    }

    // The header and the background follow the list: its offset, or minus the pulled distance.
    Connections {
        target: refresh.engine
        function onGeometryChanged() { root.followScroll() }
    }
    function followScroll() {
        const offset = Math.max(0, refresh.engine.pixels)
        sheet.scrolled(offset)
        if (!root.pageState)
            return
        const pulled = root.loadingHeader ? root.loadingHeader.linkNotifier.pulledExtent : 0
        root.pageState.scrollValue = pulled > 0 ? -pulled : offset
    }

    // The strip; a tap opens the sheet, a vertical drag pulls it along. It takes only the presses
    // on what it draws.
    SubjectAutoScrollComments {
        id: strip
        visible: root.chatRoom !== null
        anchors.bottom: parent.bottom
        width: root.width
        chatRoomData: root.chatRoom
        stripExpanded: sheet.stripExpanded

        MouseArea {
            id: stripTouch
            objectName: "stripTouch"
            anchors.fill: parent
            containmentMask: QtObject {
                function contains(point: point): bool { return strip.drawsAt(point) }
            }
            property real lastY: 0
            property real lastTime: 0
            property real velocity: 0
            property bool dragging: false
            onPressed: mouse => {
                lastY = mapToItem(root, mouse.x, mouse.y).y
                lastTime = PointerClock.now()
                velocity = 0
                dragging = false
            }
            onPositionChanged: mouse => {
                const y = mapToItem(root, mouse.x, mouse.y).y
                const delta = y - lastY
                if (!dragging && Math.abs(delta) < 6)
                    return
                if (!dragging) {
                    dragging = true
                    sheet.dragStart()
                }
                const now = PointerClock.now()
                const dt = Math.max(1, now - lastTime)
                velocity = delta / dt * 1000
                lastY = y
                lastTime = now
                sheet.dragUpdate(delta)
            }
            onReleased: {
                if (dragging)
                    sheet.dragEnd(velocity)
                else
                    sheet.tapStrip()
                dragging = false
            }
        }
    }

    // The sheet layer: a dark veil and the chat-room sheet, from just above the strip (closed) to
    // `sheetOpenTop` (open).
    Item {
        objectName: "sheetLayer"
        anchors.fill: parent
        visible: sheet.commentListVisible
        Rectangle {
            anchors.fill: parent
            // A fifth of black hardly shows over the dark theme's page.
            color: Colors.colorsTheme("#33000000", "#99000000")
        }
        BoundLoader {
            objectName: "sheetLoader"
            active: sheet.commentListVisible
            y: root.sheetOpenTop + sheet.sheetTop
            width: root.width
            height: root.height - root.sheetOpenTop
            fillWidth: true
            fillHeight: true
            sourceComponent: EventCommentListPage {
                topicId: listModel.topicId
                chatRoomData: root.chatRoom
                sheetState: sheet
                pageStorage: topicPageStorage
            }
        }
    }
}
