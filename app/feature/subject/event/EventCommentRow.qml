pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// One row of the topic chat room: the vote card and its divider, a comment or a reply, the
// expand/collapse row of a comment's replies, or the footer (loading, end line, empty room).
Item {
    id: root

    property EventCommentListState pageState: null
    property int rowIndex: -1
    // The row's roles (rowType, bean, toReply, canExpand, rest): the list hands them
    // anew when the row's comment changes.
    property var rowData: null
    // The page's actions for this row's bean.
    signal replyTapped(int row)
    signal deleteAsked(int row)

    // The actions rebuild the rows: they run once the pointer event that asked for them is done,
    // so the rows are not replaced under it. The row's own timer runs them: a row the list
    // released meanwhile runs none.
    property var pendingActions: []
    function later(action) {
        pendingActions.push(action)
        actionsLater.restart()
    }
    Timer {
        id: actionsLater
        interval: 0
        onTriggered: {
            const actions = root.pendingActions
            root.pendingActions = []
            for (const action of actions)
                action()
        }
    }
    Component.onDestruction: {
        actionsLater.stop()
        pendingActions = []
    }

    readonly property SubjectEventCommentListVM vm: pageState ? pageState.vm : null
    readonly property int type: rowData ? rowData.rowType : ChatRoomRowType.Footer

    width: parent ? parent.width : 0
    height: loader.item ? loader.item.height : 0

    BoundLoader {
        id: loader
        width: root.width
        fillWidth: true
        sourceComponent: root.type === ChatRoomRowType.Vote ? voteRow
                       : root.type === ChatRoomRowType.Divider ? dividerRow
                       : root.type === ChatRoomRowType.Comment || root.type === ChatRoomRowType.Reply ? beanRow
                       : root.type === ChatRoomRowType.Expand ? expandRow : footerRow
    }

    Component {
        id: voteRow
        Item {
            width: root.width
            height: vote.height
            VoteWidget {
                id: vote
                objectName: "chatRoomVote"
                width: parent.width
                chatRoomData: root.pageState ? root.pageState.datas : null
                topicId: root.pageState ? root.pageState.topicId : ""
                onVoted: ok => { if (ok && root.pageState) root.pageState.voted() }
            }
            FocusDetector {
                anchors.fill: parent
                policy: VisibilityPolicy.Center
                onVisibilityGained: if (root.pageState) root.pageState.voteExposed()
            }
        }
    }

    Component {
        id: dividerRow
        Item {
            width: root.width
            height: 40
            Rectangle {
                x: 20
                width: parent.width - 40
                height: 1
                anchors.verticalCenter: parent.verticalCenter
                color: Colors.colorsTheme("#F2F2F2", "#2C2C30")
            }
        }
    }

    Component {
        id: beanRow
        TapBack {
            id: cell
            objectName: "chatRoomBeanRow"
            readonly property var bean: root.rowData ? root.rowData.bean : undefined
            readonly property bool isReply: root.type === ChatRoomRowType.Reply
            readonly property bool toReply: root.rowData ? !!root.rowData.toReply : false
            width: root.width
            height: content.height + 7 + 10
            type: TapBackType.Background
            backgroundColor: bean && bean.isSelected ? Colors.colorsTheme("#F2F3F4", "#2C2C31")
                                                     : Colors.colorsTheme("#FFFFFF", "#1C1C1E")
            // The row is taken when pressed: the action runs after the event, when the rows may have moved.
            onLongPress: {
                const row = root.rowIndex
                if (root.vm && root.vm.rowIsOwn(row))
                    root.later(() => root.deleteAsked(row))
            }

            Item {
                id: content
                x: cell.isReply ? 55 : 14
                y: 7
                width: cell.width - x - 14
                height: Math.max(avatar.height, column.height)

                QZCircleImageView {
                    id: avatar
                    width: cell.isReply ? 24 : 32
                    height: width
                    radius: 16
                    url: cell.bean && cell.bean.user ? cell.bean.user.avatar : ""
                }
                Column {
                    id: column
                    x: avatar.width + 10
                    width: content.width - x
                    spacing: 4
                    Row {
                        spacing: 4
                        Text {
                            objectName: "chatRoomNickname"
                            width: Math.min(implicitWidth, cell.toReply ? 120 : 200)
                            text: SmallText.fitLines(cell.bean && cell.bean.user ? cell.bean.user.nickname : "", maximumLineCount)
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.bold: true
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Colors.colorsTheme("#646B72", "#A8ABB3")
                        }
                        Image {
                            visible: cell.toReply
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            height: 12
                            sourceSize: Qt.size(24, 24)
                            source: "qrc:/qt/qml/App/assets/images/ic_reply_normal.svg"
                        }
                        Text {
                            objectName: "chatRoomReplyTo"
                            visible: cell.toReply
                            width: Math.min(implicitWidth, 120)
                            text: SmallText.fitLines(cell.toReply && cell.bean && cell.bean.replyToUser ? cell.bean.replyToUser.nickname : "", maximumLineCount)
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.bold: true
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Colors.colorsTheme("#646B72", "#A8ABB3")
                        }
                    }
                    Item {
                        width: column.width
                        height: Math.max(bubble.height, like.height + 3)
                        Item {
                            id: bubble
                            x: -10
                            width: Math.min(bubbleText.implicitWidth + 20 + 10, column.width - like.width - 4)
                            height: bubbleText.height + 20
                            Image {
                                y: 12
                                width: 10
                                height: 10
                                sourceSize: Qt.size(20, 20)
                                source: "qrc:/qt/qml/App/assets/images/"
                                        + (AppScreenMedia.isDark ? "ic_triangle_small_night.svg" : "ic_triangle_small.svg")
                            }
                            Rectangle {
                                x: 10
                                width: parent.width - 10
                                height: parent.height
                                radius: 5
                                color: Colors.colorsTheme("#F5F6F7", "#2C2C30")
                                Text {
                                    id: bubbleText
                                    objectName: "chatRoomContent"
                                    x: 10
                                    y: 10
                                    width: Math.min(implicitWidth, column.width - like.width - 44)
                                    text: cell.bean ? cell.bean.content : ""
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 14
                                    color: Colors.colorsTheme("#242A32", "#E6E6EB")
                                }
                            }
                            TapHandler { onTapped: root.later(() => root.replyTapped(root.rowIndex)) }
                        }
                        CommentLikeWidget {
                            id: like
                            anchors.right: parent.right
                            y: 3
                            comment: cell.bean
                            topicId: root.pageState ? root.pageState.topicId : ""
                            Connections {
                                target: like.likeState
                                function onChanged() {
                                    if (root.vm)
                                        root.vm.setRowLike(root.rowIndex, like.likeState.liked, like.likeState.likeCount)
                                }
                            }
                        }
                    }
                    Row {
                        spacing: 0
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: cell.bean ? cell.bean.showTime : ""
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: Colors.colorsTheme("#A8B2BD", "#6B6B73")
                        }
                        Text {
                            objectName: "chatRoomReplyAction"
                            leftPadding: 14
                            rightPadding: 14
                            text: "回复"
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.bold: true
                            color: Colors.colorsTheme("#646B72", "#A8ABB3")
                            TapHandler { onTapped: root.later(() => root.replyTapped(root.rowIndex)) }
                        }
                    }
                }
            }
            FocusDetector {
                anchors.fill: parent
                policy: VisibilityPolicy.Center
                onVisibilityGained: if (root.pageState) root.pageState.rowExposed(root.rowIndex)
            }
        }
    }

    Component {
        id: expandRow
        Item {
            id: expandCell
            objectName: "chatRoomExpandRow"
            readonly property var bean: root.rowData ? root.rowData.bean : undefined
            readonly property bool canExpand: root.rowData ? !!root.rowData.canExpand : false
            readonly property int rest: root.rowData ? root.rowData.rest : 0
            readonly property bool loading: bean ? !!bean.isLoadingReplies : false
            width: root.width
            height: 24 + 7
            Row {
                id: control
                x: 59
                height: 24
                spacing: 0
                // A row whose bean has gone (the rows were built again) shows nothing.
                visible: !!expandCell.bean && expandCell.bean.replyCount >= 1 && !expandCell.loading
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 1
                    color: Colors.colorsTheme("#D8DCE0", "#3A3A40")
                }
                Item { width: 10; height: 1 }
                Text {
                    objectName: "chatRoomExpandText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: expandCell.canExpand ? "展开" + expandCell.rest + "条回复" : "收起"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.bold: true
                    color: Colors.colorsTheme("#646B72", "#A8ABB3")
                }
                Item { width: 2; height: 1 }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    sourceSize: Qt.size(24, 24)
                    source: "qrc:/qt/qml/App/assets/images/ic_spread_mormal.svg"
                    // 9.4 radians: a little past a half turn, as the original arrow sits.
                    rotation: expandCell.canExpand ? 0 : 9.4 * 180 / Math.PI
                }
                TapHandler {
                    onTapped: {
                        const index = root.vm.rowCommentIndex(root.rowIndex)
                        root.later(() => { if (root.pageState) root.pageState.toggleReplies(index) })
                    }
                }
            }
            LoadingWidget {
                x: 59 + (root.width - 59 - 20) / 2 - 7.5
                y: 4
                width: 15
                height: 15
                visible: expandCell.loading
            }
        }
    }

    Component {
        id: footerRow
        Item {
            id: footer
            objectName: "chatRoomFooter"
            readonly property bool empty: root.vm ? root.vm.commentsEmpty : true
            readonly property bool more: root.vm ? root.vm.hasMore : false
            width: root.width
            height: empty ? blank.y + blank.height : (more ? 35 : 30)
            LoadingWidget {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 5
                width: 20
                height: 20
                visible: footer.more && !footer.empty
            }
            Row {
                objectName: "chatRoomNoMore"
                anchors.centerIn: parent
                spacing: 8
                visible: !footer.more && !footer.empty && root.pageState && root.pageState.showNoMoreFooter
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 30; height: 1; color: Colors.colorsTheme("#D8DCE0", "#3A3A40") }
                Text {
                    text: "没有更多评论"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Colors.colorsTheme("#A8B2BD", "#6B6B73")
                }
                Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 30; height: 1; color: Colors.colorsTheme("#D8DCE0", "#3A3A40") }
            }
            QZBlank {
                id: blank
                objectName: "chatRoomEmpty"
                visible: footer.empty
                y: 100
                width: parent.width
                height: visible ? implicitHeight : 0
                title: "发布评论\n和大家一起讨论吧~"
                status: BlankStatus.NoDataError
                bgColor: Colors.colorsTheme("#FFFFFF", "#1C1C1E")
            }
        }
    }
}
