pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The topic manager page of "SubjectManagerPage": the header with the tab bar that pins under the
// app bar, the synced and the manual content tabs side by side, the bottom button (content sources
// on the first tab, add a link on the second) and the app bar with the preview.
Rectangle {
    id: root
    objectName: "subjectManagerPage"

    property string routeName: ""
    property var routeArguments
    property bool showCreated: false

    readonly property alias vm: managerVM
    readonly property alias pageState: managerState
    readonly property alias pager: pagerView
    readonly property alias feedTab: feedTabView
    readonly property alias sourceTab: sourceTabLoader
    readonly property alias bottomButton: bottomButtonView
    readonly property alias appBar: appBarView
    // The bottom button's rest offset (30 above the window's bottom) and its hidden offset.
    readonly property real bottomRest: 30
    property var addLinkRoute: null
    property var addLinkView: null

    color: Colors.backGround
    clip: true

    SubjectManagerVM {
        id: managerVM
        routeTopic: root.routeArguments ? root.routeArguments.topic : undefined
        onLinkTaskCreated: (url, taskId) => {
            if (sourceTabLoader.item)
                sourceTabLoader.item.addTask(url, taskId)
            if (root.addLinkView)
                root.addLinkView.finish("")
            if (root.addLinkRoute)
                HalfScreen.closeView(root.addLinkRoute, true)
        }
        onLinkTaskFailed: message => { if (root.addLinkView) root.addLinkView.finish(message) }
    }

    SubjectManagerPageState {
        id: managerState
        topInset: 0
    }

    Component.onCompleted: {
        if (routeArguments)
            root.showCreated = routeArguments.justCreated
        managerVM.start(root)
        if (root.showCreated) {
            root.showCreated = false
            createdTimer.start()
        }
    }
    Component.onDestruction: managerVM.dispose()

    Timer {
        id: createdTimer
        interval: 1000
        onTriggered: root.showManagerCreateSuccess()
    }

    property var createdRoute: null
    function showManagerCreateSuccess() {
        root.createdRoute = HalfScreen.showView(createdSheet, root, {
            leftPadding: 0, rightPadding: 0, bgColor: "transparent", routeSettings: "_createTopicDonePage"
        })
    }

    function selectTab(index) {
        if (managerState.tapTab(index, managerVM.topicId))
            pagerView.contentX = index * pagerView.width
    }

    function bottomAction() {
        if (managerState.currentTab === 0) {
            managerVM.trackSyncAccount()
            Navigation.openSourceManager(managerVM.topicId, managerVM.addSourceTip, function() {
                if (managerVM.sourceManagerBackWillShow())
                    QZToastUtils.show(root, "操作成功，账号更新\n后内容自动同步", QZToastUtils.Success)
            })
        } else {
            showAddLink()
        }
    }

    function showAddLink() {
        managerVM.trackAddLink()
        root.addLinkRoute = HalfScreen.showView(addLinkSheet, root, {
            leftPadding: 0, rightPadding: 0, routeSettings: "hlfDialogAddLink"
        })
    }

    Component {
        id: createdSheet
        SubjectManagerCreateSuccess {
            onCloseRequested: HalfScreen.closeView(root.createdRoute, true)
        }
    }

    Component {
        id: addLinkSheet
        AddContentLinkDialog {
            id: linkDialog
            title: "添加链接"
            isUrl: true
            heightDecreaseDelta: 50
            trackPage: TrackPage.TrackPage.addLink
            Component.onCompleted: root.addLinkView = linkDialog
            Component.onDestruction: if (root.addLinkView === linkDialog) root.addLinkView = null
            onSubmit: link => managerVM.addLink(link)
            onCancelled: HalfScreen.closeView(root.addLinkRoute, false)
        }
    }

    // 1. The two tabs side by side.
    Flickable {
        id: pagerView
        objectName: "subjectManagerPager"
        anchors.fill: parent
        contentWidth: width * 2
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onContentXChanged: managerState.pageOffsetChanged(contentX)
        onMovementEnded: snap.restart()
        onWidthChanged: contentX = managerState.currentTab * width

        NumberAnimation {
            id: snap
            target: pagerView
            property: "contentX"
            to: managerState.currentTab * pagerView.width
            duration: 200
        }

        SubjectManagerFeedList {
            id: feedTabView
            x: 0
            width: pagerView.width
            height: pagerView.height
            headerListener: managerState.listenerOne
            headerHeight: managerState.headerAndTabHeight
            pinnedHeight: managerState.pinnedHeight
            bottomInset: 46 + root.bottomRest
            screenHeight: root.height
            topicId: managerVM.topicId
            pageVM: managerVM
            onListChanged: managerState.listenScroll()
        }

        // The second tab is built when it is first shown and then kept.
        BoundLoader {
            id: sourceTabLoader
            x: pagerView.width
            width: pagerView.width
            height: pagerView.height
            active: managerState.listenerTwo !== null
            fillWidth: true
            fillHeight: true
            sourceComponent: SubjectManagerSourceListPage {
                headerListener: managerState.listenerTwo
                headerHeight: managerState.headerAndTabHeight
                pinnedHeight: managerState.pinnedHeight
                bottomInset: 46 + root.bottomRest
                screenHeight: root.height
                topicId: managerVM.topicId
                onListChanged: managerState.listenScroll()
            }
        }
    }

    // The bottom button follows the pointer's vertical moves over the tabs.
    PointHandler {
        id: pointer
        target: null
        property point last
        onActiveChanged: last = point.position
        onPointChanged: {
            if (!active)
                return
            const p = point.position
            managerState.pointerMoved(p.x - last.x, p.y - last.y)
            last = p
        }
    }
    // Wheel scrolling moves the list without a pointer drag: follow the list's own moves too.
    property real lastListOffset: 0
    Connections {
        target: managerState
        function onOffsetsChanged() {
            const delta = managerState.listOffset - root.lastListOffset
            root.lastListOffset = managerState.listOffset
            if (delta !== 0)
                managerState.pointerMoved(0, -delta)
        }
    }

    // 2. The header block, moved by the header offset.
    SubjectManagerHeader {
        id: header
        y: managerState.headerOffset
        width: root.width
        vm: managerVM
        pageState: managerState
        onTabTapped: index => root.selectTab(index)
        onEditTapped: managerVM.edit(root)
    }

    // 3. The bottom button.
    Rectangle {
        id: bottomButtonView
        objectName: "subjectManagerBottomButton"
        property real bottomValue: managerState.bottomShown ? root.bottomRest : -46
        Behavior on bottomValue { NumberAnimation { duration: 300; easing.type: Easing.Linear } }
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - bottomValue - height
        width: buttonRow.width + 36
        height: 46
        radius: 100
        color: Colors.colorsTheme("#FFF2EEFE", "#FF2C2540")
        Row {
            id: buttonRow
            anchors.centerIn: parent
            spacing: 5
            Image {
                width: 46
                height: 46
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qt/qml/App/assets/images/btn_add_normal.svg"
                sourceSize: Qt.size(92, 92)
            }
            Text {
                objectName: "subjectManagerBottomText"
                anchors.verticalCenter: parent.verticalCenter
                text: managerState.currentTab === 0 ? "内容来源管理" : "添加链接"
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.bold: true
                color: "#8D65FF"
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.bottomAction()
        }
    }

    // 4. The app bar.
    SubjectManagerAppBar {
        id: appBarView
        width: root.width
        pageState: managerState
        canPreview: managerVM.canPreview
        onBackTapped: Navigation.back(root)
        onPreviewTapped: Navigation.openSubject(managerVM.previewTopic(), false, true, TrackPage.TrackPage.topicManagement)
    }
}
