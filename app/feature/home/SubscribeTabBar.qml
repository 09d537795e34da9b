pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The collapsible bar over the logged-in home feeds: the header row ("最近更新", "我的订阅") that
// shrinks with drags, and the strip of tabs ("综合" and one per topic) with avatars, titles, the
// new-content dot and the animated indicator under the selected tab.
Rectangle {
    id: root
    objectName: "subscribeTabBar"

    property QZHomePageState homeState: null
    readonly property alias barState: bar
    signal tabTapped(int index)

    readonly property real h: bar.topBarHeight
    readonly property int selected: homeState ? homeState.tabIndex : 0

    height: h + strip.height
    color: Colors.colorsTheme("#FFF8F7FA", "#FF111214")
    clip: true

    SubscribeBarState { id: bar }

    // The indicator after a page change: the old one fades, the selection moves, the stroke is
    // drawn in from the left and the drop pops in and settles.
    property real indicatorVanish: 1.0
    property real indicatorAlpha: 1.0
    property real indicatorScale: 1.0
    property bool dropVisible: true
    property int shownIndex: 0
    function pageChanged(index) {
        bar.listenPageChanged(index)
        indicatorAnimation.restart()
    }
    SequentialAnimation {
        id: indicatorAnimation
        NumberAnimation { target: root; property: "indicatorVanish"; from: 1; to: 0; duration: 300 }
        ScriptAction {
            script: {
                root.indicatorVanish = 1
                const i = bar.pendingIndex
                const topic = i > 0 && root.homeState ? root.homeState.topics[i - 1] : undefined
                bar.switchToCurrentIndex(topic ? topic.idText : "", topic ? topic.displayTime : 0)
                root.shownIndex = i
                root.dropVisible = false
            }
        }
        NumberAnimation { target: root; property: "indicatorAlpha"; from: 0; to: 1; duration: 250 }
        ScriptAction { script: root.dropVisible = true }
        NumberAnimation { target: root; property: "indicatorScale"; from: 0; to: 1.2; duration: 200 }
        NumberAnimation { target: root; property: "indicatorScale"; from: 1.2; to: 1.0; duration: 100 }
    }

    // The bar's own downward drags expand a collapsed header.
    DragHandler {
        target: null
        xAxis.enabled: false
        onTranslationChanged: bar.barDragMove(translation.x, translation.y)
        onActiveChanged: if (!active) bar.barDragEnd(translation.x, translation.y)
    }

    Item {
        id: header
        objectName: "subscribeBarHeader"
        width: root.width
        height: root.h
        opacity: bar.headerOpacity
        clip: true
        Text {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            text: "最近更新"
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.bold: true
            elide: Text.ElideRight
            color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
        }
        Row {
            id: mine
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Text {
                text: "我的订阅"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#FF5C6670", "#FF919399")
            }
            Image {
                objectName: "mySubscribeArrow"
                anchors.verticalCenter: parent.verticalCenter
                visible: bar.arrowShown
                width: 12
                height: 12
                source: "qrc:/qt/qml/App/assets/images/ic_more_gray_small_normal.svg"
                sourceSize: Qt.size(24, 24)
            }
        }
        MouseArea {
            anchors.fill: mine
            anchors.margins: -8
            onClicked: {
                root.homeState.trackMySubscribed()
                Navigation.push(Navigation.MySubscribeListPage)
            }
        }
    }

    ListView {
        id: strip
        objectName: "subscribeTabStrip"
        y: root.h
        width: root.width
        height: 70 + root.h * 0.5 + 14
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.DragOverBounds
        leftMargin: 8
        rightMargin: 8
        model: root.homeState ? root.homeState.tabsModel : null
        currentIndex: root.selected
        highlightFollowsCurrentItem: false
        onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)

        delegate: Item {
            id: tab
            required property int index
            required property string title
            required property string icon
            required property var topicId
            required property var displayTime
            readonly property bool isSelected: index === root.selected
            readonly property real size: index === root.shownIndex ? 52 : 46
            width: 80 + 12
            height: strip.height

            MouseArea {
                anchors.fill: parent
                onClicked: root.tabTapped(tab.index)
            }
            QZCircleImageView {
                objectName: "tabAvatar"
                visible: tab.index > 0
                x: (tab.width - width) / 2
                y: 52 - tab.size + 4
                width: tab.size
                height: tab.size
                radius: 18
                url: tab.index > 0 ? tab.icon : ""
                scale: bar.avatarScale
                opacity: tab.isSelected ? 1 : 0.6
                Behavior on width { NumberAnimation { duration: 100 } }
            }
            Image {
                objectName: "tabLogo"
                visible: tab.index === 0
                x: (tab.width - width) / 2
                y: 52 - tab.size + 4
                width: tab.size
                height: tab.size
                source: "qrc:/qt/qml/App/assets/images/img_synthesis_logo_normal.svg"
                sourceSize: Qt.size(104, 104)
                scale: bar.avatarScale
                opacity: tab.isSelected ? 1 : 0.6
                // Rounded as the topics' avatars are. The software scene graph draws no shader
                // effects (the logo would not show at all): there its corners stay square.
                layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                layer.effect: RoundedMask { radius: 18 }
                Behavior on width { NumberAnimation { duration: 100 } }
            }
            Row {
                objectName: "tabTitleRow"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 55 + 4
                height: 25 * root.h / 40
                spacing: 2
                visible: bar.titleOpacity > 0
                opacity: bar.titleOpacity * (tab.isSelected ? 1 : 0.6)
                Rectangle {
                    objectName: "newContentDot"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: tab.index > 0 && (bar.dotRevision, bar.showDot(tab.topicId, tab.displayTime))
                    width: 6
                    height: 6
                    radius: 3
                    color: "#FFFF4D4F"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 75)
                    text: tab.index === 0 ? "综合" : bar.getTopicTitle(tab.title)
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.bold: tab.isSelected
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
                }
            }
            Item {
                objectName: "tabIndicator"
                visible: tab.index === root.shownIndex
                opacity: root.indicatorVanish
                anchors.horizontalCenter: parent.horizontalCenter
                y: 52 + 4 + 25 * root.h / 40 + 10 - 8 + 8
                width: 35
                height: 15
                Item {
                    width: 35 * root.indicatorAlpha
                    height: 15
                    clip: true
                    opacity: root.indicatorAlpha
                    Image {
                        width: 35
                        height: 15
                        source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_tab_pur_night.svg"
                                                      : "qrc:/qt/qml/App/assets/images/ic_tab_noraml.svg"
                        sourceSize: Qt.size(70, 30)
                    }
                }
                Image {
                    visible: root.dropVisible
                    x: -4
                    y: -1
                    width: 10
                    height: 15
                    scale: root.indicatorScale
                    source: "qrc:/qt/qml/App/assets/images/ic_tab_drop_noraml.svg"
                    sourceSize: Qt.size(20, 30)
                }
            }
        }
    }
}
