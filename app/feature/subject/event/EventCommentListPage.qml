pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The topic's chat room ("Lumo热聊室"): the title row (a tap closes it), the vote card and the
// comments with their replies in one positioned list, and the comment bar at the bottom. Pulled
// down from the top of its list the panel follows the finger; let go beyond 150 it closes.
Rectangle {
    id: root
    objectName: "eventCommentListPage"

    property string topicId: ""
    property ChatRoomHolder chatRoomData: null
    property SubjectEventSheetState sheetState: null
    // The topic page's storage, where the list keeps its first visible row for the next opening.
    property PageStorageBucket pageStorage: null
    readonly property EventCommentListState pageState: st
    readonly property ScrollablePositionedList list: positioned
    property real dragOffset: 0
    // 80 on the desktop builds.
    readonly property real commentBarHeight: 80
    readonly property bool canTouch: st.canTouch(sheetState ? sheetState.commentListShowType : 2, dragOffset)

    color: "transparent"
    focus: true

    function dismissing() {
        if (root.sheetState)
            root.sheetState.requestDismiss()
    }
    function moveToTop() {
        springBack.stop()
        springBack.from = root.dragOffset
        springBack.start()
    }

    // The back action closes the panel and stays on the topic page, wherever the keyboard is.
    QZBackHandler {
        enabled: root.sheetState !== null
                 && root.sheetState.commentListShowType !== DetailPageCommentListShowType.needDismissing
        onBack: root.dismissing()
    }

    EventCommentListState {
        id: st
        topicId: root.topicId
        datas: root.chatRoomData
        overscrolled: positioned.engine.outOfRange
        Component.onCompleted: {
            vm.setContext(root)
            refresh()
        }
    }
    Component.onDestruction: st.dispose()

    // Asked for the keyboard: the entry opens once the sheet has settled.
    Connections {
        target: root.sheetState
        function onShown() {
            if (root.sheetState.keyboardRequested)
                keyboardDelay.restart()
        }
    }
    Timer {
        id: keyboardDelay
        interval: 100
        onTriggered: st.comment(root)
    }

    NumberAnimation {
        id: springBack
        target: root
        property: "dragOffset"
        to: 0
        duration: 200
    }

    // Presses on the panel stay on it; the rows' tap handlers still see them.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    // While the input sheet is up, the page under it stays white.
    Rectangle {
        visible: st.inputShowing
        anchors.bottom: parent.bottom
        width: root.width
        height: Math.max(0, root.height - AppScreenMedia.safaTop - 40 - AppScreenMedia.safaBottom - 200)
        color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")
    }

    Rectangle {
        id: panel
        objectName: "chatRoomPanel"
        y: root.dragOffset
        width: root.width
        // Only the top corners are round: the bottom ones run on under the comment bar.
        height: root.height - root.commentBarHeight - AppScreenMedia.safaBottom + radius
        radius: 10
        color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")

        Item {
            id: titleRow
            objectName: "chatRoomTitleRow"
            y: 6
            width: panel.width
            height: 50
            Text {
                anchors.centerIn: parent
                text: "Lumo热聊室"
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.bold: true
                color: Colors.colorsTheme("#242A32", "#E6E6EB")
            }
            Item {
                objectName: "chatRoomCollapse"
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
            }
            TapHandler { onTapped: root.dismissing() }
        }

        FocusDetector {
            id: listArea
            anchors.top: titleRow.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: panel.radius
            width: panel.width
            policy: VisibilityPolicy.Center
            onVisibilityLost: st.reportAll()

            ScrollablePositionedList {
                id: positioned
                objectName: "chatRoomList"
                anchors.fill: parent
                model: st.vm.listRows
                itemScrollController: st.itemScrollController
                itemPositionsListener: st.itemPositionsListener
                pageStorage: root.pageStorage
                pageStorageKey: "chatRoomList"
                itemBuilder: EventCommentRow {
                    pageState: st
                    onReplyTapped: row => st.reply(root, row)
                    onDeleteAsked: row => st.deleteRow(root, row)
                }
                dragInterceptor: delta => {
                    const top = st.itemPositionsListener.positionOf(0)
                    if (top === undefined)
                        return false
                    const next = PanelDragRule.step(root.dragOffset, delta, Math.abs(top.itemLeadingEdge) <= 0.01)
                    if (next === undefined)
                        return false
                    springBack.stop()
                    positioned.jumpTo(0, 0)
                    root.dragOffset = next
                    return true
                }
                onPointerReleased: {
                    if (PanelDragRule.closesOnRelease(root.dragOffset, 150))
                        root.dismissing()
                    else if (root.dragOffset > 0)
                        root.moveToTop()
                }
                onPointerCanceled: root.moveToTop()
                onScrollEnded: st.scrollEnded()
            }
        }
    }

    // The comment bar.
    Rectangle {
        id: entry
        objectName: "chatRoomEntry"
        anchors.bottom: parent.bottom
        width: root.width
        height: root.commentBarHeight + AppScreenMedia.safaBottom + 1
        color: Colors.colorsTheme("#FFFFFF", "#1C1C1E")
        Rectangle {
            width: parent.width
            height: 1
            color: Colors.colorsTheme("#F2F2F2", "#2C2C30")
        }
        Row {
            x: 20
            y: 9
            spacing: 10
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                sourceSize: Qt.size(60, 60)
                source: "qrc:/qt/qml/App/assets/images/ic_oneself_normal.svg"
            }
            Rectangle {
                width: root.width - 90
                height: 32
                radius: 16
                color: Colors.colorsTheme("#F5F5F5", "#2C2C30")
                Text {
                    objectName: "chatRoomEntryText"
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    text: "一起聊天吧..."
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Colors.colorsTheme("#A8B2BD")
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        TapHandler {
            onTapped: {
                st.comment(root)
                st.trackCommentClick()
            }
        }
    }

    // A new touch waits until the panel is back in place and fully shown.
    MouseArea {
        objectName: "chatRoomTouchBlocker"
        anchors.fill: parent
        enabled: !root.canTouch && !positioned.dragging
        visible: enabled
    }
}
