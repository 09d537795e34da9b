pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// Template two: the topic groups side by side in a horizontal strip, 0.8 of the screen each (at
// most 400 on the desktop), snapping to card boundaries on release; each card shows its header and,
// with at least four topics, its first four.
Item {
    id: root
    objectName: "discoverTemplateTwo"

    property discoverTemplateTwoView view
    property string trackColumnId: ""
    property QZDiscoverPageState pageState: null
    property int columnIndex: -1

    readonly property var groups: view.groups
    readonly property real itemWidth: pageState ? pageState.tplTwoItemWidth(root.width)
                                                : Math.min(root.width * 0.8, 400)
    readonly property alias strip: strip
    readonly property alias physics: physics

    height: 317

    PagingScrollPhysics {
        id: physics
        property bool created: false
    }

    Component.onDestruction: {
        snap.stop()
        if (root.pageState)
            root.pageState.reportChecked()
    }

    FocusDetector {
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onFocusLost: if (root.pageState) root.pageState.reportChecked()
        onScrollEnd: if (root.pageState) root.pageState.reportChecked()

        ListView {
            id: strip
            objectName: "discoverTemplateTwoStrip"
            anchors.fill: parent
            orientation: ListView.Horizontal
            // A drag here moves this list only, while it has anywhere to go.
            InnerDragHold { enabled: strip.contentWidth > strip.width + 1 }
            // Its own wheel moves it under the steps that lean sideways only: the others scroll
            // the columns it lies in. As a drag, a sideways step stays here, the list at its end
            // too, while it has anywhere to go.
            WheelLeanGate {
                target: strip
                keepsSideways: strip.contentWidth > strip.width + 1
            }
            boundsBehavior: Flickable.DragAndOvershootBounds
            clip: true
            model: root.groups

            // The physics take the strip's size the first time it is known, and keep it.
            function createPhysics() {
                if (physics.created || width <= 0 || contentWidth <= 0)
                    return
                physics.itemDimension = root.itemWidth
                physics.itemCount = root.groups.length
                physics.maxScrollExtent = Math.max(0, contentWidth - width)
                physics.created = true
            }
            onContentWidthChanged: createPhysics()
            onWidthChanged: createPhysics()

            onDragEnded: {
                if (!physics.created)
                    return
                const offset = contentX - originX
                const target = physics.releaseTarget(offset, horizontalVelocity, 20, 0)
                if (isNaN(target) || Math.abs(target - offset) < 0.5)
                    return
                cancelFlick()
                snap.from = contentX
                snap.to = originX + target
                snap.start()
            }

            delegate: FocusDetector {
                id: card
                required property int index
                required property discoverTopicGroup modelData
                readonly property discoverGroupMode mode: AppScreenMedia.isDark ? modelData.dark : modelData.light
                width: root.itemWidth
                height: strip.height
                policy: VisibilityPolicy.Center
                onVisibilityGained: if (root.pageState) root.pageState.groupSeen(root.columnIndex, index)

                Rectangle {
                    x: card.modelData.leftMargin
                    width: card.width - card.modelData.leftMargin - card.modelData.rightMargin
                    height: card.height
                    radius: 12
                    color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
                    clip: true

                    QZFasterImage {
                        width: parent.width
                        height: 48
                        url: card.mode.bgUrl
                    }
                    Row {
                        x: 14
                        height: 48
                        spacing: 6
                        QZCircleImageView {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            radius: 10
                            url: card.mode.nameIcon
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.bold: true
                            color: card.mode.nameColor
                        }
                    }
                    Column {
                        id: topicRows
                        y: 48
                        width: parent.width
                        Repeater {
                            model: card.modelData.topics
                            delegate: TapBack {
                                id: topicRow
                                required property discoverTopicRow modelData
                                width: topicRows.width
                                height: 62
                                type: TapBackType.Background
                                backgroundColor: Colors.colorsTheme("#FFF2F3F4", "#FF2A2A30")
                                onTap: if (root.pageState)
                                           root.pageState.openTopic(modelData.topic, false, root.trackColumnId,
                                                                    card.modelData.groupId)
                                TopicItem {
                                    width: parent.width
                                    row: topicRow.modelData
                                    columnId: root.trackColumnId
                                    referId: card.modelData.groupId
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    NumberAnimation {
        id: snap
        target: strip
        property: "contentX"
        duration: 300
        easing.type: Easing.OutCubic
    }
}
