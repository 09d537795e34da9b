import QtQuick
import App.common
import App.common.widgets
import App.feature

// One of the user's topics (or applications): icon, title and description, the status line with
// its "more" button and, for a new topic in review, the reviewer's note.
Item {
    id: root
    objectName: "createSubjectCard"

    property createSubjectCardView topic
    property int row: -1
    property var vm: null
    // The created-topics list or the applications list.
    property int page: TrackPage.TrackPage.myCreTopics
    readonly property bool onCreatedList: page === TrackPage.TrackPage.myCreTopics
    readonly property bool dark: AppScreenMedia.isDark

    width: ListView.view ? ListView.view.width : 375
    height: box.height + 14

    HalfScreenItem { id: manageItem; text: "主题管理"; showLine: true }
    HalfScreenItem { id: modifyItem; text: "修改主题信息"; showLine: true }
    HalfScreenItem { id: offlineItem; text: "下线该主题" }
    DialogueAction {
        id: offlineConfirm
        text: "确认"
        // "onTap" would read as a signal handler in a binding: set the function from script.
        Component.onCompleted: offlineConfirm["onTap"] = function() { root.vm.offline(root.row) }
    }
    DialogueAction { id: offlineCancel; text: "取消" }

    function openManager() {
        root.vm.openManager(root.row)
    }
    function modify() {
        CreateSubjectGate.subjectModify(root, root.topic.hasId ? root.topic.id : undefined,
                                        root.onCreatedList ? TrackPage.TrackPage.hlfDialogCreTopicOperate : TrackPage.TrackPage.mySubmitHistory)
    }
    function moreClick() {
        root.vm.trackPage(TrackPage.TrackPage.hlfDialogCreTopicOperate)
        const items = [manageItem]
        if (root.topic.canModify)
            items.push(modifyItem)
        if (root.topic.canOffline)
            items.push(offlineItem)
        HalfScreen.showList(root, items, function(item) {
            if (item === manageItem) {
                root.vm.trackClick(TrackClick.TrackClick.administration, TrackPage.TrackPage.hlfDialogCreTopicOperate)
                root.openManager()
            } else if (item === modifyItem) {
                root.modify()
            } else if (item === offlineItem) {
                QZDialogue.showDialogue(offlineConfirm, root, {
                    title: "确认下线此主题",
                    contentText: "下线后，用户将无法看到此主题的所有相关内容",
                    cancel: offlineCancel
                })
            }
        }, { closeText: "取消" })
    }

    Rectangle {
        x: 14
        y: 7
        width: box.width
        height: box.height
        radius: 10
        color: Qt.rgba(0, 0, 0, 0.1)
        transform: Translate { y: 1 }
    }
    Rectangle {
        id: box
        x: 14
        y: 7
        width: root.width - 28
        height: content.height
        radius: 10
        color: root.dark ? "#FF1E1E22" : "#FFFFFFFF"
        clip: true

        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (!root.onCreatedList)
                    return
                root.vm.trackClick(TrackClick.TrackClick.administration, TrackPage.TrackPage.myCreTopics)
                root.openManager()
            }
        }

        Column {
            id: content
            width: parent.width
            Item { width: 1; height: 14 }
            Item {
                width: parent.width
                height: Math.max(56, texts.height)
                Item {
                    id: icon
                    x: 14
                    width: 56
                    height: 56
                    QZDefaultImageCover {
                        anchors.fill: parent
                        radius: 20
                        visible: !image.loaded
                    }
                    QZCircleImageView {
                        id: image
                        anchors.fill: parent
                        radius: 20
                        url: root.topic.icon
                    }
                    Rectangle {
                        objectName: "createSubjectOfflineCover"
                        anchors.fill: parent
                        radius: 20
                        visible: root.onCreatedList && root.topic.status === 1
                        color: Qt.rgba(0xA8 / 255, 0xB2 / 255, 0xBD / 255, 0.8)
                        Text {
                            anchors.centerIn: parent
                            text: "已下线"
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: "#FFFFFF"
                        }
                    }
                }
                Column {
                    id: texts
                    x: 14 + 56 + 10
                    width: parent.width - x - 14
                    spacing: 4
                    Text {
                        objectName: "createSubjectTitle"
                        width: parent.width
                        text: SmallText.fitLines(root.topic.title, maximumLineCount)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 14
                        font.bold: true
                        color: Colors.colorsTheme("#FF242A32")
                    }
                    Text {
                        visible: root.topic.description.length > 0
                        width: parent.width
                        text: SmallText.fitLines("简介：" + root.topic.description, maximumLineCount)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        maximumLineCount: 2
                        font.pixelSize: 14
                        color: Colors.colorsTheme("#FF646B72")
                    }
                }
            }
            Item { width: 1; height: 14 }
            Rectangle {
                x: 14
                width: parent.width - 28
                height: 1
                color: root.dark ? Qt.rgba(0x57 / 255, 0x57 / 255, 0x5D / 255, 0.3) : "#F2F3F4"
            }
            Item {
                width: parent.width
                height: 48
                Text {
                    objectName: "createSubjectStatus"
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 14 - 44
                    text: root.topic.statusLabel
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    color: root.topic.statusAlert ? "#E84536"
                         : root.topic.statusLabel.length > 0 ? Colors.colorsTheme("#FF646B72")
                         : Colors.colorsTheme("#FFA8B2BD")
                }
                Item {
                    objectName: "createSubjectMore"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    width: 44
                    height: 48
                    Image {
                        anchors.centerIn: parent
                        width: 20
                        height: 20
                        sourceSize: Qt.size(40, 40)
                        source: root.dark ? "qrc:/qt/qml/App/assets/images/ic_more_night.svg"
                                          : "qrc:/qt/qml/App/assets/images/ic_more_right_normal.svg"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.moreClick()
                    }
                }
            }
            Rectangle {
                objectName: "createSubjectNote"
                visible: root.topic.showNote
                width: parent.width
                height: visible ? 34 : 0
                color: root.dark ? "#FF26262B" : "#FFF9F9F9"
                Text {
                    x: 14
                    width: parent.width - 28
                    anchors.verticalCenter: parent.verticalCenter
                    text: SmallText.fitLines(root.topic.note, maximumLineCount)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    color: Colors.colorsTheme("#FF646B72")
                }
            }
        }
    }
}
