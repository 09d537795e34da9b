pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "主题" tab: the first-level categories on top, then the list of the chosen category's topics
// headed by the inline category selector; the pinned copy of the selector can drop over the list.
Item {
    id: root
    objectName: "discoverTopicsTab"

    readonly property alias state: allState
    readonly property DiscoverTopicViewModel topicsVm: allState.topicsVm
    readonly property DiscoverSelectViewModel selectVm: allState.selectVm
    readonly property alias refreshList: refresh
    readonly property alias floatSelector: floatSelector
    property Item inlineSelector: null

    DiscoverAllPageState {
        id: allState
        onScrollToTopRequested: refresh.engine.animateTo(0, 300)
        onCollapseListRequested: if (root.inlineSelector) root.inlineSelector.setListExpanded(false)
        onExpandListRequested: if (root.inlineSelector) root.inlineSelector.setListExpanded(true)
        onShowFloatRequested: floatSelector.setFloatExpanded(true, true)
        onHideFloatRequested: animated => floatSelector.setFloatExpanded(false, animated)
    }
    Component.onDestruction: allState.dispose()

    // The choices of the two selector copies, mirrored into each other.
    DiscoverSelectState {
        id: inlineState
        onCategorySelected: id => allState.inlineChosen(id)
        onChoiceMade: (secondId, thirdId) => floatState.setSelected(secondId, thirdId)
    }
    DiscoverSelectState {
        id: floatState
        onCategorySelected: id => allState.floatChosen(id)
        onChoiceMade: (secondId, thirdId) => inlineState.setSelected(secondId, thirdId)
    }

    QZBlank {
        id: categoriesBlank
        objectName: "discoverCategoriesBlank"
        anchors.fill: parent
        visible: root.selectVm.firstNames.length === 0
        status: root.selectVm.isLoading ? BlankStatus.Loading : BlankStatus.NoNetworkError
        showButton: true
        bgColor: "transparent"
        fixedHeight: true
        onBtnClick: root.selectVm.getAllClassification()
    }

    // The inline selector (and the blank view while there are no topics) heads the list.
    QZListViewHandler {
        id: handler
        hasHeader: true
        sectionCount: 1
        rowCountOf: section => root.topicsVm.topicCount
    }
    Connections {
        target: root.topicsVm.topics
        function onCountChanged() { handler.reload() }
        function onDataChanged() { handler.reload() }
    }

    FirstTabWidget {
        id: firstTab
        visible: root.selectVm.firstNames.length > 0
        width: parent.width
        names: root.selectVm.firstNames
        selectedIndex: allState.selectedFirst
        expanded: allState.toggleExpanded
        onNameTapped: index => allState.tapFirst(index)
        onToggleTapped: allState.tapToggle()
    }

    FocusDetector {
        anchors.top: firstTab.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: firstTab.visible
        policy: VisibilityPolicy.Center
        onVisibilityLost: allState.reportAll()
        onScrollEnd: allState.reportChecked()

        QZRefresh {
            id: refresh
            anchors.fill: parent
            controller: root.topicsVm.refreshController
            listHandler: handler
            refreshEnabled: false
            useDefaultHeader: false
            footerExtent: 60
            onLoad: root.topicsVm.loadMore()

            headerDelegate: Column {
                width: root.width
                DiscoverSelectWidget {
                    id: inline
                    objectName: "inlineSelector"
                    width: parent.width
                    tags: allState.selectedTags
                    firstId: allState.selectedFirstId
                    selectState: inlineState
                    Component.onCompleted: {
                        root.inlineSelector = inline
                        // Built again with the list: a shrunk copy stays shrunk.
                        if (!allState.listExpanded)
                            inline.animatedHeight = 0
                    }
                    FocusDetector {
                        anchors.fill: parent
                        policy: VisibilityPolicy.Center
                        onVisibilityGained: allState.inlineVisibilityChanged(true)
                        onVisibilityLost: allState.inlineVisibilityChanged(false)
                    }
                }
                Item {
                    width: parent.width
                    height: visible ? Math.max(200, root.height - 300) : 0
                    visible: root.topicsVm.topicCount === 0
                    QZBlank {
                        id: topicsBlank
                        objectName: "discoverTopicsBlank"
                        anchors.fill: parent
                        status: root.topicsVm.isFirstLoad ? BlankStatus.Loading
                              : root.topicsVm.isSuccess ? BlankStatus.NoDataError : BlankStatus.NoNetworkError
                        title: root.topicsVm.isSuccess ? "别急～新一波小鱼正在靠近" : ""
                        noDataImage: "images/img_wuneirong_normal.svg"
                        showButton: true
                        bgColor: "transparent"
                        fixedHeight: true
                        onBtnClick: allState.retryTopics()
                    }
                }
            }

            rowDelegate: TapBack {
                id: cell
                property var indexPath
                readonly property var row: root.topicsVm.topics.get(indexPath ? indexPath.row : -1)
                // The live topic: its flag and count follow a subscription made anywhere.
                readonly property QtObject live: row.record
                width: root.width
                height: topicCell.height + 24
                type: TapBackType.Background
                backgroundColor: Colors.colorsTheme("#FFFFFFFF", "#FF0B0B0D")
                onTap: Navigation.openSubject(cell.row.topic, false, true, TrackPage.TrackPage.allTopics, "", allState.referId())

                DiscoverTopicCell {
                    id: topicCell
                    x: 14
                    y: 12
                    width: cell.width - 28
                    topic: cell.row.topic
                    title: cell.row.title
                    description: cell.row.description
                    icon: cell.row.icon
                    isEvent: cell.row.isEvent
                    isSubscribed: cell.live ? cell.live.isSubscribed : false
                    subscribeText: cell.live ? cell.live.displaySubscribeCount : ""
                    creatorName: cell.row.creatorName
                    trackPage: TrackPage.TrackPage.allTopics
                }
                FocusDetector {
                    anchors.fill: parent
                    policy: VisibilityPolicy.Center
                    onVisibilityGained: allState.addExposed(cell.row.topicId)
                }
            }
        }

        // A touch on the list puts a shown pinned selector away.
        TapHandler {
            acceptedButtons: Qt.LeftButton
            grabPermissions: PointerHandler.ApprovesTakeOverByAnything
            gesturePolicy: TapHandler.DragThreshold
            onPressedChanged: if (pressed) allState.listTouched()
        }
    }

    DiscoverSelectWidget {
        id: floatSelector
        objectName: "floatSelector"
        anchors.top: firstTab.bottom
        width: parent.width
        isFloat: true
        z: 2
        tags: allState.selectedTags
        firstId: allState.selectedFirstId
        selectState: floatState
    }
}
