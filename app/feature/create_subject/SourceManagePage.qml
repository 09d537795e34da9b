pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// "内容来源管理" (route "sourceManagerPageRouter"): the sources of one topic as cards in two
// columns with an add tile after them (up to five sources), polled while their link checks run.
Rectangle {
    id: root
    objectName: "sourceManagePage"

    property string routeName: ""
    property var routeArguments
    readonly property alias vm: sourceVM
    readonly property alias list: refresh
    property var platformRoute: null
    property var linkRoute: null
    property var linkView: null
    // Phone-sized tiles: a wide window does not stretch them.
    readonly property real tileWidth: Math.min((width - 28 - 20) / 2, 200)
    // Tall enough for the picture area and two lines of text.
    readonly property real tileHeight: tileWidth / 0.89

    color: Colors.colorsTheme("#FFF7F8F9", "#FF0B0B0D")

    SourceManageVM {
        id: sourceVM
        onOpenPlatformSheet: root.showPlatforms()
        onSourceCreated: {
            if (root.linkRoute)
                HalfScreen.closeView(root.linkRoute, true)
            if (root.platformRoute)
                HalfScreen.closeView(root.platformRoute, true)
        }
    }

    Component.onCompleted: {
        sourceVM.setContext(root)
        if (routeArguments)
            sourceVM.start(routeArguments.topicIdText, routeArguments.tip)
    }
    Component.onDestruction: sourceVM.dispose()

    HalfScreenItem { id: confirmItem; text: "确认删除"; color: "#E84536" }

    function tapDelete(source) {
        if (source.status === 2) {
            sourceVM.startDeleteFromCard(source.sourceId)
            return
        }
        HalfScreen.showList(root, [confirmItem], function(item) {
            sourceVM.startDeleteFromCard(source.sourceId)
        }, { title: "确认删除此追踪对象", closeText: "取消" })
    }

    function showPlatforms() {
        root.platformRoute = HalfScreen.showView(platformSheet, root, {
            leftPadding: 0, rightPadding: 0, routeSettings: "hlfDialogSelectPlatform",
            bgColor: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
        })
    }

    // The platform the link sheet is opened for: read by the sheet as it is built.
    property var chosenPlatform: ({ index: -1, isUrl: true, tips: "" })

    function showLink(index, platform) {
        root.chosenPlatform = { index: index, isUrl: platform.isUrl, tips: platform.tips }
        root.linkRoute = HalfScreen.showView(linkSheet, root, {
            leftPadding: 0, rightPadding: 0, routeSettings: "hlfDialogCreTopicUrl",
            bgColor: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
        })
    }

    Component {
        id: platformSheet
        AddPlatformDialog {
            platforms: sourceVM.platforms()
            onChosen: (index, platform) => {
                sourceVM.trackSelectPlatform(index)
                root.showLink(index, platform)
            }
            onCloseRequested: HalfScreen.closeView(root.platformRoute, undefined)
        }
    }

    Component {
        id: linkSheet
        AddContentLinkDialog {
            id: linkDialog
            readonly property int platformIndex: root.chosenPlatform.index
            isUrl: root.chosenPlatform.isUrl
            tips: root.chosenPlatform.tips
            subTitle: "2/2 添加平台链接"
            trackPage: TrackPage.TrackPage.hlfDialogCreTopicUrl
            Component.onCompleted: root.linkView = linkDialog
            Component.onDestruction: if (root.linkView === linkDialog) root.linkView = null
            onSubmit: link => sourceVM.submitLinkFor(linkDialog.linkState, platformIndex, link)
            onCancelled: HalfScreen.closeView(root.linkRoute, undefined)
        }
    }

    QZAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "内容来源管理"
    }

    Item {
        id: header
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 58
        Row {
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            Text {
                text: "追踪对象"
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
            }
            Text {
                objectName: "sourceManageCount"
                anchors.baseline: parent.children[0].baseline
                text: "（" + sourceVM.count + "/5）"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: "#A8B2BD"
            }
        }
    }

    QZRefresh {
        id: refresh
        objectName: "sourceManageList"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        controller: sourceVM.controller
        model: Math.ceil(sourceVM.tileCount / 2)
        loadEnabled: false
        firstRefresh: true
        firstRefreshView: Item {
            LoadingWidget {
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
        showEmpty: sourceVM.showNoNetwork
        emptyView: sourceVM.showNoNetwork ? noNetwork : null
        onRefresh: sourceVM.startRefresh()

        delegate: Item {
            id: rowItem
            required property int index
            width: ListView.view ? ListView.view.width : 0
            height: root.tileHeight + 18
            Repeater {
                model: 2
                delegate: Item {
                    id: tile
                    required property int index
                    readonly property int tileIndex: rowItem.index * 2 + index
                    readonly property bool isAdd: tileIndex === sourceVM.count
                    visible: tileIndex < sourceVM.tileCount
                    x: 14 + index * (root.tileWidth + 20)
                    width: root.tileWidth
                    height: root.tileHeight
                    SourceManageCard {
                        anchors.fill: parent
                        visible: !tile.isAdd
                        // Reading count ties the card to every rebuild of the list.
                        source: sourceVM.count < 0 || tile.isAdd ? sourceVM.sourceAt(-1) : sourceVM.sourceAt(tile.tileIndex)
                        onDeleteTapped: root.tapDelete(source)
                    }
                    Rectangle {
                        objectName: "sourceManageAdd"
                        anchors.fill: parent
                        visible: tile.isAdd
                        radius: 10
                        color: AppScreenMedia.isDark ? "#212126" : "#FFFFFF"
                        Column {
                            anchors.centerIn: parent
                            spacing: 12
                            Image {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 48
                                height: 48
                                sourceSize: Qt.size(96, 96)
                                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_add_night.svg"
                                                              : "qrc:/qt/qml/App/assets/images/img_uploading_normal.svg"
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "添加内容平台"
                                textFormat: Text.PlainText
                                font.pixelSize: 14
                                color: Colors.colorsTheme("#FF646B72", "#FFC2C5CD")
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: sourceVM.startAddSource()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: noNetwork
        QZBlank {
            objectName: "sourceManageNoNetwork"
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: sourceVM.startRefresh()
        }
    }
}
