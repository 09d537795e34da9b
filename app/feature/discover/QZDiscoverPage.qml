pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The "发现" tab: a search box, the columns the back end chose (each in its template) and the
// closing entry to the topics tab, in a list that can be pulled to refresh. The columns seen are
// reported as exposures; the list's offset fades the top bar's search icon in.
Item {
    id: root
    objectName: "discoverColumnsPage"

    readonly property alias state: columnsState
    readonly property alias refreshList: refresh

    signal tabSwitch(int type)
    signal scrolled(real offset)

    QZDiscoverPageState {
        id: columnsState
        onSearchRequested: trackPage => Navigation.openSearch(trackPage)
        onSwitchTabRequested: type => root.tabSwitch(type)
        onTopicRequested: (topic, autoShowComments, columnId, referId) =>
            Navigation.openSubject(topic, autoShowComments, true, columnsState.trackPage, columnId, referId)
    }

    Component.onDestruction: columnsState.dispose()

    FocusDetector {
        id: listDetector
        anchors.fill: parent
        policy: VisibilityPolicy.Center
        onVisibilityLost: columnsState.reportAll()
        onScrollEnd: columnsState.reportChecked()

        QZRefresh {
            id: refresh
            anchors.fill: parent
            controller: columnsState.viewModel.refreshController
            model: columnsState.viewModel.columns
            footerExtent: 0
            noMoreView: Item {}
            dark: AppScreenMedia.isDark
            onRefresh: columnsState._refresh()
            onLoad: columnsState._loadMore()

            delegate: BoundLoader {
                id: entry
                required property int kind
                required property int columnIndex
                required property int tplType
                required property string trackColumnId
                required property string title
                required property string jumpUrl
                required property bool hasMore
                required property bool showTitleRow
                required property var view

                width: ListView.view ? ListView.view.width : 0
                // While the list is held (hidden) a row keeps the height it showed. Collapsed (a
                // positioner lays out no hidden child), the rows would make the list view guess its
                // extent and origin again, and far down the list the guess falls short of the place
                // the list goes back to.
                property real shownHeight: 0
                onImplicitHeightChanged: if (!refresh.frozen()) entry.shownHeight = entry.implicitHeight
                height: entry.shownHeight > 0 && refresh.frozen() ? entry.shownHeight : entry.implicitHeight
                fillWidth: true
                sourceComponent: kind === 0 ? searchBox
                               : kind === 1 ? placeholder
                               : kind === 3 ? footer : columnEntry

                Component {
                    id: columnEntry
                    DiscoverColumn {
                        pageState: columnsState
                        columnIndex: entry.columnIndex
                        tplType: entry.tplType
                        trackColumnId: entry.trackColumnId
                        title: entry.title
                        jumpUrl: entry.jumpUrl
                        hasMore: entry.hasMore
                        showTitleRow: entry.showTitleRow
                        view: entry.view
                    }
                }
            }
        }
    }

    // The list's scroll offset (0 at the top; pulled open counts as 0).
    Connections {
        target: refresh.engine
        function onGeometryChanged() { root.scrolled(Math.max(0, refresh.engine.pixels)) }
    }

    LoadingWidget {
        anchors.centerIn: parent
        width: 20
        height: 20
        visible: columnsState.isFirstLoading
    }

    // An answer whose columns could none be read, with nothing on the page yet.
    QZBlank {
        id: blank
        objectName: "discoverColumnsBlank"
        anchors.fill: parent
        visible: columnsState.viewModel.loadFailed
        status: BlankStatus.NoNetworkError
        bgColor: Colors.colorsTheme("#FFF8F7FA", "#FF0B0B0D")
        showButton: true
        fixedHeight: true
        onBtnClick: columnsState._refresh()
    }

    Component {
        id: searchBox
        DiscoverSearchBox {
            onTapped: columnsState.tapSearchBox()
        }
    }

    Component {
        id: placeholder
        Image {
            objectName: "discoverLoadPlaceholder"
            width: root.width
            height: width * 1.6
            fillMode: Image.Stretch
            asynchronous: true
            // In the item's units: Qt Quick draws an SVG at this size times the screen's pixel ratio.
            sourceSize.width: Math.ceil(width)
            source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/img_discover_load-night.svg"
                                          : "qrc:/qt/qml/App/assets/images/img_discover_load-normal.svg"
        }
    }

    Component {
        id: footer
        Item {
            objectName: "discoverAllTopicsEntry"
            width: root.width
            height: 32 + 24 + 30
            QZButton {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                width: 112
                height: 32
                radius: 16
                color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
                action: () => columnsState.tapAllTopics()
                Text {
                    width: 112
                    height: 32
                    text: "查看全部主题"
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: Colors.colorsTheme("#FF646B72")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
