import QtQuick
import App.common
import App.common.widgets
import App.feature

// The title bar of a content detail: back, the item's topic (to the topic page), the subscribe
// button of a topic the user does not follow, and "more" (the share sheet). `opaque` draws it
// transparent and white over a video.
Rectangle {
    id: root
    objectName: "detailAppBar"
    property bool opaque: false
    readonly property alias barState: st
    property alias routeId: st.routeId
    signal backTapped()
    signal topicTapped()

    readonly property bool isNormal: !opaque
    readonly property bool darkIcons: isNormal && !AppScreenMedia.isDark
    function icon(name) { return "qrc:/qt/qml/App/assets/images/" + name + ".svg" }

    implicitHeight: 44 + AppScreenMedia.safaTop
    color: isNormal ? Colors.backGround : "transparent"

    DetailAppBarState { id: st }

    Item {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: AppScreenMedia.safaTop + 5
        height: 34

        Item {
            id: back
            objectName: "detailBack"
            width: 14 + 23 + 20
            height: parent.height
            Image {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 23; height: 23
                sourceSize: Qt.size(46, 46)
                source: root.darkIcons ? root.icon("ic_back_normal") : root.icon("ic_back_night")
            }
            MouseArea { anchors.fill: parent; onClicked: root.backTapped() }
        }

        Item {
            id: topic
            objectName: "detailTopic"
            visible: st.hasTopic
            anchors.left: back.right
            anchors.right: parent.right
            height: parent.height
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    root.topicTapped()
                    Navigation.openSubject(st.topic, false, true, st.trackPage)
                }
            }
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0
                QZCircleImageView {
                    anchors.verticalCenter: parent.verticalCenter
                    url: st.topicIcon
                    width: 23; height: 23
                }
                Item { width: 7; height: 1 }
                Text {
                    objectName: "detailTopicTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, topic.width - 23 - 7 - (st.showSubscribeBtn ? 7 + 56 + 63 : 56))
                    text: SmallText.fitLines(st.topicTitle, maximumLineCount)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: root.isNormal ? Colors.colorsTheme("#FF1F2024", "#FFFFFFFF") : "#FFFFFF"
                }
                Item { width: st.showSubscribeBtn ? 7 : 56; height: 1 }
                QZBaseButton {
                    objectName: "detailSubscribe"
                    visible: st.showSubscribeBtn
                    anchors.verticalCenter: parent.verticalCenter
                    type: BaseButtonType.None
                    buttonWidth: 56
                    buttonHeight: 23
                    fontSize: 12
                    radius: 11.5
                    text: "订阅"
                    textColor: "#FFFFFF"
                    backgroundColor: "#8D65FF"
                    action: function() { st.subscribeTapped() }
                }
            }
        }

        Item {
            objectName: "detailMore"
            visible: st.showMore
            anchors.right: parent.right
            width: 24 + 14 + 10
            height: parent.height
            Image {
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                width: 24; height: 24
                sourceSize: Qt.size(48, 48)
                source: root.darkIcons ? root.icon("ic_more_right_normal") : root.icon("ic_more_right_normal_dark")
            }
            MouseArea { anchors.fill: parent; onClicked: st.gotoMoreHelp(false, "") }
        }
    }

    Rectangle {
        visible: root.isNormal
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Colors.colorsTheme("#FFEEEEF2", "#FF2C2C31")
    }
}
