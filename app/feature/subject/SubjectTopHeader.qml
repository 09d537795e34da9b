import QtQuick
import App.common
import App.common.widgets
import App.feature

// The topic header at the top of the topic list: title (with icon and creator for an interest
// topic), counts and the subscribe control while the bar is immersive, and the description that
// expands on tap. When the list is empty and nothing loads, the blank view for its state follows.
Column {
    id: root
    objectName: "subjectTopHeader"

    property SubjectDetailPageState pageState: null
    property int listEmptyType: SubjectDetailEmptyType.HasContent
    property real listToBottom: 0
    property real pageHeight: 600
    signal subscribeTapped()

    readonly property SubjectDetailViewModel vm: pageState ? pageState.vm : null
    readonly property SubjectHeaderVM actionVM: pageState ? pageState.actionVM : null
    readonly property real topInset: pageState ? pageState.topInset : 0
    readonly property real base: pageState ? pageState.headerBase : 187
    readonly property bool isEvent: vm !== null && vm.isEvent
    // Every input read here, so the view follows whichever of the topic and the list ends last.
    readonly property int shownEmpty: pageState && vm
                                      ? pageState.emptyTypeShown(listEmptyType, vm.isLoading, pageState.topicOffline) : -1
    readonly property real descHeight: pageState && pageState.descMeasured ? pageState.descHeight : 20
    readonly property real shownDescHeight: pageState && pageState.isDescExpanded ? descHeight : 20
    readonly property color headerColor: Colors.colorsTheme("#222222", "#000000")

    width: parent ? parent.width : 375

    Item {
        id: header
        objectName: "subjectHeaderProper"
        width: root.width
        height: root.pageState ? root.pageState.profileHeight : 0

        // Description background: a fade into the header colour, ending in the list's white edge.
        Column {
            y: root.base + root.topInset - 20
            width: parent.width
            Rectangle {
                width: parent.width
                height: 60
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: root.headerColor }
                }
            }
            Rectangle {
                width: parent.width
                height: Math.max(0, header.height - (root.base + root.topInset - 20) - 60)
                color: root.headerColor
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 17
                    radius: 15
                    color: Colors.colorsTheme("#FFFFFFFF")
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 8
                        color: parent.color
                    }
                }
            }
        }

        // The bar keeps its own title hidden until the list has moved past this one (an interest
        // topic's whole title row: its icon and creator too).
        Binding {
            target: root.pageState
            when: root.pageState !== null
            property: "headerTitleBottom"
            value: root.isEvent ? eventTitle.y + eventTitle.height : interestRow.y + interestRow.height
        }

        // Event topic: the title alone.
        Text {
            id: eventTitle
            objectName: "subjectEventTitle"
            visible: root.isEvent
            x: 20
            y: 55 + root.topInset
            width: parent.width - 40
            text: SmallText.fitLines(root.vm ? root.vm.title : "", maximumLineCount)
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        // Interest topic: icon, title and creator.
        Row {
            id: interestRow
            objectName: "subjectInterestTitleRow"
            visible: !root.isEvent
            x: 20
            y: 47 + root.topInset
            spacing: 13

            Rectangle {
                width: 58
                height: 58
                radius: 22
                color: "#E6EBF0"
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.3)
                clip: true
                QZCircleImageView {
                    objectName: "subjectIcon"
                    anchors.fill: parent
                    url: root.vm ? root.vm.noChangeIcon : ""
                    radius: 22
                }
            }

            Column {
                id: titleBlock
                readonly property real available: Math.min(root.width - 120, root.width - 20 - 58 - 13 - 20)
                readonly property bool fits: titleMetrics.advanceWidth <= available
                readonly property string creator: root.vm ? root.vm.creatorName : ""
                width: available
                spacing: 2

                TextMetrics {
                    id: titleMetrics
                    font.pixelSize: 20
                    font.bold: true
                    text: root.vm ? root.vm.title : ""
                }
                Text {
                    objectName: "subjectInterestTitle"
                    width: titleBlock.available
                    text: SmallText.fitLines(root.vm ? root.vm.title : "", maximumLineCount)
                    textFormat: Text.PlainText
                    color: "#FFFFFF"
                    font.pixelSize: 20
                    font.bold: true
                    wrapMode: Text.Wrap
                    maximumLineCount: titleBlock.fits ? 1 : 2
                    elide: Text.ElideRight
                    clip: true
                }
                Row {
                    visible: titleBlock.creator.length > 0
                    spacing: 3
                    Rectangle {
                        objectName: "subjectCreatorChip"
                        height: 18
                        radius: 9
                        color: Qt.rgba(1, 1, 1, 0.4)
                        width: Math.min(chipText.implicitWidth + 14, titleBlock.available - 40)
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 14)
                            // A long title leaves room for five characters of the name.
                            text: !titleBlock.fits && titleBlock.creator.length > 5
                                  ? titleBlock.creator.substring(0, 5) + "..." : SmallText.fitLines(titleBlock.creator, 1)
                            textFormat: Text.PlainText
                            color: "#FFFFFF"
                            font.pixelSize: 12
                            elide: Text.ElideRight
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "创建"
                        textFormat: Text.PlainText
                        color: "#FFFFFF"
                        font.pixelSize: 12
                    }
                }
            }
        }

        // Subscribe row, while the topic is loaded and the bar leaves it to the header.
        Item {
            objectName: "subjectSubscribeRow"
            visible: root.vm !== null && root.vm.hasTopicDetail && root.actionVM !== null && root.actionVM.isImmerse
            readonly property real side: root.width < 375 ? 10 : 20
            x: side
            y: (root.isEvent ? 96 : 125) + root.topInset
            width: root.width - 2 * side
            height: root.isEvent ? 28 : 46

            Text {
                visible: root.isEvent
                anchors.verticalCenter: parent.verticalCenter
                text: (root.vm ? root.vm.getSubscribeCount : "0") + "人已订阅"
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.pixelSize: 14
            }
            Row {
                visible: !root.isEvent
                spacing: root.width < 375 ? 5 : 20
                SubjectCountItem {
                    objectName: "subjectCountSubscribe"
                    count: root.vm ? root.vm.getSubscribeCount : ""
                    label: "订阅"
                }
                SubjectCountItem {
                    count: root.vm ? root.vm.totalCount : ""
                    label: "累计内容"
                }
                SubjectCountItem {
                    objectName: "subjectCountWeekly"
                    visible: root.vm !== null && root.vm.showWeaklyUpdate
                    count: root.vm ? root.vm.weaklyUpdate : ""
                    label: "周更新"
                }
            }
            SubjectSubscribeControl {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                headerVM: root.actionVM
                onSubscribeTapped: root.subscribeTapped()
            }
        }

        // Description: one line, or up to five when expanded; the arrow only when it is longer.
        Text {
            id: descMeasure
            visible: false
            width: root.width - 62
            text: SmallText.fitLines(root.pageState ? root.pageState.description : "", maximumLineCount)
            textFormat: Text.PlainText
            font.pixelSize: 14
            lineHeight: 1.3
            wrapMode: Text.Wrap
            maximumLineCount: 5
            // After the current binding pass: the height it writes notifies the text it came from.
            // The timer is the header's own, so a header that goes meanwhile measures nothing.
            onContentHeightChanged: measureLater.restart()
            onTextChanged: measureLater.restart()
            onWidthChanged: measureLater.restart()
            Component.onDestruction: measureLater.stop()
            function measure() {
                if (root.pageState && root.width > 62)
                    root.pageState.descHeight = text.length > 0 ? contentHeight : 0
            }
            Timer {
                id: measureLater
                interval: 0
                onTriggered: descMeasure.measure()
            }
        }
        Item {
            objectName: "subjectDescription"
            y: root.base + root.topInset
            width: root.width
            height: root.shownDescHeight + 20

            Text {
                objectName: "subjectDescriptionText"
                x: 20
                width: root.width - 62
                height: root.shownDescHeight
                text: SmallText.fitLines(root.pageState ? root.pageState.description : "", maximumLineCount)
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.pixelSize: 14
                lineHeight: 1.3
                wrapMode: root.pageState && root.pageState.isDescExpanded ? Text.Wrap : Text.NoWrap
                maximumLineCount: root.pageState && root.pageState.isDescExpanded ? 5 : 1
                elide: Text.ElideRight
                clip: true
            }
            Image {
                objectName: "subjectDescriptionArrow"
                visible: root.pageState !== null && root.pageState.canExpandDesc
                x: root.width - 42 + 11
                width: 20
                height: 20
                sourceSize: Qt.size(40, 40)
                source: "qrc:/qt/qml/App/assets/images/ic_spread_normal.svg"
                rotation: root.pageState && root.pageState.isDescExpanded ? 180 : 0
            }
            MouseArea {
                anchors.fill: parent
                enabled: root.pageState !== null && root.pageState.canExpandDesc
                onClicked: root.pageState.toggleDescription()
            }
        }
    }

    Item {
        objectName: "subjectEmptyBox"
        visible: root.shownEmpty >= 0
        width: root.width
        height: visible ? Math.max(240, root.pageHeight - root.listToBottom - header.height) : 0

        QZBlank {
            id: emptyView
            objectName: "subjectEmptyView"
            width: parent.width
            height: Math.max(200, parent.height - 40)
            fixedHeight: true
            bgColor: Colors.colorsTheme("#FFFFFFFF")
            status: root.pageState ? root.pageState.emptyStatus(root.shownEmpty) : 0
            title: root.pageState ? root.pageState.emptyTitle(root.shownEmpty) : ""
            noDataImage: root.pageState ? root.pageState.emptyImage(root.shownEmpty) : ""
            onBtnClick: root.pageState.refreshAll()
        }
    }
}
