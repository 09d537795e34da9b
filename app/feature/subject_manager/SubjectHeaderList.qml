pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The list frame of both manager tabs: a refreshable, sectioned list whose first section is the top
// area under the page's header (a blank strip as tall as the expanded header, in which the refresh
// indicator is drawn, the optional tip banner and, when the tab has nothing, the empty view),
// then the tab's sections. The refresh header inside the list draws nothing; it only reports to
// the listener's notifier, which the indicator in the strip follows.
Item {
    id: root

    property SubjectManagerHeaderListener headerListener: null
    property real headerHeight: 0
    property real pinnedHeight: 0
    property real bottomInset: 0
    property real screenHeight: height
    property var tipValue: null
    property string tipText: ""
    property string emptyTitle: ""
    property bool doNotShowTip: false
    property bool isEmpty: false
    property bool isFirstLoading: true
    property int sectionCount: 0
    // function(section) -> rows of one of the tab's sections
    property var rowCountOf: null
    // Or one list model per section of the tab, whose inserts, removals and changes reach only
    // their rows; `rowDelegate` then receives the row's `record` where it declares one.
    property var sectionModels: null
    // Given `indexPath` with the tab's own section number; null: an empty box.
    property Component sectionHeaderDelegate: null
    property Component rowDelegate: null
    // In place of the sections: a model whose first row is the top area and whose other rows
    // carry `row` and `feed` (SubjectListRows); inserts, removals and changes reach only their
    // rows. `rowDelegate` then receives `row` and `feed` where it declares them.
    property var model: null
    property EasyRefreshController refreshController: null
    property bool loadEnabled: true

    signal refresh()
    signal load()
    signal closeTip()

    readonly property alias handler: sectionHandler
    readonly property alias refreshList: refreshView
    readonly property alias rules: frameRules

    // Counts changed: the list asks again.
    function reload() { sectionHandler.reload() }

    SubjectHeaderListState {
        id: frameRules
        screenHeight: root.screenHeight
        headerHeight: root.headerHeight
        pinnedHeight: root.pinnedHeight
        bottomInset: root.bottomInset
        tipValue: root.tipValue
        doNotShowTip: root.doNotShowTip
    }

    QZListViewHandler {
        id: sectionHandler
        hasHeader: false
        hasSectionHeader: true
        sectionCount: root.sectionCount + 1
        rowCountOf: section => section === 0 || !root.rowCountOf ? 0 : root.rowCountOf(section - 1)
        // The top area is the handler's first section, without a model.
        sectionModels: root.sectionModels ? [null, ...root.sectionModels] : []
    }

    // The frame's refresh header: extent and trigger 70, drawing nothing at the list's top edge.
    QZHeader {
        id: fakeHeader
        color: "transparent"
        textColor: "transparent"
        linkNotifier: root.headerListener ? root.headerListener.headerNotifier : null
    }

    QZRefresh {
        id: refreshView
        anchors.fill: parent
        controller: root.refreshController
        listHandler: root.model === null ? sectionHandler : null
        model: root.model
        delegate: modelRow
        header: fakeHeader
        loadEnabled: root.loadEnabled
        topBouncing: false
        // The page's bottom button lies over the list's end: the footer reaches below it, so the
        // last row and the footer's line stop above the button.
        footerExtent: 60 + root.bottomInset
        firstRefresh: true
        firstRefreshView: Item {
            LoadingWidget {
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
        onRefresh: root.refresh()
        onLoad: root.load()

        sectionHeaderDelegate: BoundLoader {
            id: sectionLoader
            property var indexPath
            width: root.width
            fillWidth: true
            sourceComponent: indexPath && indexPath.section === 0 ? topArea
                                                                  : (root.sectionHeaderDelegate ? root.sectionHeaderDelegate : emptyBox)
            onLoaded: {
                if ("indexPath" in item)
                    item.indexPath = Qt.binding(() => sectionLoader.indexPath ? ({
                        "index": sectionLoader.indexPath.index,
                        "section": sectionLoader.indexPath.section - 1,
                        "row": sectionLoader.indexPath.row,
                        "type": sectionLoader.indexPath.type
                    }) : null)
            }
        }
        rowDelegate: BoundLoader {
            id: rowLoader
            property var indexPath
            property var record
            width: root.width
            fillWidth: true
            sourceComponent: root.rowDelegate
            onLoaded: {
                if ("record" in item)
                    item.record = Qt.binding(() => rowLoader.record)
                if ("indexPath" in item)
                    item.indexPath = Qt.binding(() => rowLoader.indexPath ? ({
                        "index": rowLoader.indexPath.index,
                        "section": rowLoader.indexPath.section - 1,
                        "row": rowLoader.indexPath.row,
                        "type": rowLoader.indexPath.type
                    }) : null)
            }
        }
    }

    Component.onCompleted: if (headerListener) headerListener.scrollController = refreshView.engine

    Component {
        id: modelRow
        BoundLoader {
            id: modelLoader
            required property int kind
            required property int row
            required property var feed
            width: root.width
            fillWidth: true
            sourceComponent: kind === SubjectListRows.Header ? topArea : root.rowDelegate
            onLoaded: {
                if (modelLoader.kind === SubjectListRows.Header)
                    return
                if ("row" in item)
                    item.row = Qt.binding(() => modelLoader.row)
                if ("feed" in item)
                    item.feed = Qt.binding(() => modelLoader.feed)
            }
        }
    }

    Component {
        id: emptyBox
        Item { width: root.width; height: 0 }
    }

    Component {
        id: topArea
        Column {
            objectName: "subjectHeaderListTop"
            width: root.width

            Item {
                width: parent.width
                height: root.headerHeight
                // The indicator in the standard header's colours, just under the page's header.
                QZHeaderWidget {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 70
                    linkNotifier: root.headerListener ? root.headerListener.headerNotifier : null
                    color: "#C1C9D1"
                    textColor: "#A8B2BD"
                }
            }

            Rectangle {
                objectName: "subjectHeaderListBanner"
                visible: frameRules.showTipBanner
                width: parent.width
                height: visible ? 40 : 0
                color: Qt.rgba(0x8D / 255, 0x65 / 255, 1, 0.1)
                Text {
                    x: 20
                    width: parent.width - 20 - 22 - 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: SmallText.fitLines(root.tipText, 1)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: "#8D65FF"
                }
                Image {
                    objectName: "subjectHeaderListBannerClose"
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    width: 22
                    height: 40
                    fillMode: Image.Pad
                    source: "qrc:/qt/qml/App/assets/images/ic_delete_pur_normal.svg"
                    sourceSize: Qt.size(12, 12)
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.closeTip()
                    }
                }
            }

            Item {
                objectName: "subjectHeaderListEmpty"
                visible: root.isEmpty
                width: parent.width
                height: visible ? Math.max(0, frameRules.emptyHeight) : 0
                QZBlank {
                    objectName: "subjectHeaderListBlank"
                    visible: !root.isFirstLoading
                    width: parent.width
                    height: Math.max(0, frameRules.blankHeight)
                    fixedHeight: true
                    status: BlankStatus.NoDataError
                    title: root.emptyTitle
                    noDataImage: "images/img_wushuju_normal.svg"
                    bgColor: Colors.backGround
                }
            }
        }
    }
}
