import QtQuick
import App.common
import App.common.widgets
import App.feature

// The in-app detail page of one content item ("detailPageRouter"): the web body (or, on phones, the
// video body) and the subscribe guide bar that a reaction may bring up above the comment bar. On
// closing it tells the opening page whether anything about the item changed.
Rectangle {
    id: root
    objectName: "feedDetailPage"

    property string routeName: ""
    property var routeArguments
    readonly property alias pageState: st
    readonly property alias content: body.item

    color: Colors.backGround
    clip: true

    FeedDetailPageState { id: st }

    Component.onCompleted: {
        if (routeArguments && routeArguments.liveFeed)
            st.liveFeed = routeArguments.liveFeed
        else if (routeArguments)
            st.feed = routeArguments.feed
        body.started = true
    }
    Component.onDestruction: {
        if (routeArguments)
            routeArguments.callPageChangedBack(st.changed)
    }

    // The body is made once the page holds its item, and starts its content with the page's state
    // and route id in hand.
    FileLoader {
        id: body
        anchors.fill: parent
        property bool started: false
        file: !started ? ""
            : Qt.resolvedUrl(st.isSupportVideoDetail ? "DetailVideoContent.qml" : "DetailContentWidget.qml")
        properties: ({ pageState: st, routeId: root.routeArguments ? root.routeArguments.routeId : "" })
    }

    // The subscribe guide: just above the comment bar, at most once a day after a reaction.
    Item {
        id: guide
        objectName: "subscribeGuide"
        visible: st.guide.showFlag
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 59 + AppScreenMedia.safaBottom
        height: 78

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 50
            radius: 8
            color: Qt.rgba(0x85 / 255, 0x62 / 255, 0xE6 / 255, 0.9)

            Row {
                anchors.fill: parent
                Item { width: 84; height: 1 }
                Text {
                    objectName: "subscribeGuideTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 84 - 30 - 56 - 48
                    text: SmallText.fitLines(st.guideTitle, maximumLineCount)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    color: "#FFFFFF"
                }
                Item { width: 30; height: 1 }
                Rectangle {
                    objectName: "subscribeGuideButton"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56; height: 24
                    radius: 12
                    color: Qt.rgba(1, 1, 1, 0.9)
                    Text {
                        anchors.centerIn: parent
                        text: "订阅"
                        font.pixelSize: 14
                        color: "#1F2024"
                    }
                    MouseArea { anchors.fill: parent; onClicked: st.subscribe(root) }
                }
                Item {
                    objectName: "subscribeGuideClose"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48; height: 34
                    Image {
                        anchors.centerIn: parent
                        width: 14; height: 14
                        sourceSize: Qt.size(28, 28)
                        source: "qrc:/qt/qml/App/assets/images/img_tonglanclose_normal.svg"
                    }
                    MouseArea { anchors.fill: parent; onClicked: st.hideGuide() }
                }
            }
        }
        Image {
            x: 0; y: 0
            width: 78; height: 78
            sourceSize: Qt.size(156, 156)
            source: "qrc:/qt/qml/App/assets/images/img_yuxingxing_normal.svg"
        }
    }
}
