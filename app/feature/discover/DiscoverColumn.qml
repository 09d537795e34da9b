pragma ComponentBehavior: Bound
import QtQuick
import App.common.widgets
import App.feature

// One column of the discover list: its template by type, inside a visibility detector that adds
// the column's exposure batch each time it becomes at least half visible, under the shared title
// row (template three draws its own). An unknown type takes no space.
Column {
    id: root

    property QZDiscoverPageState pageState: null
    property int columnIndex: -1
    property int tplType: 0
    property string trackColumnId: ""
    property string title: ""
    property string jumpUrl: ""
    property bool hasMore: false
    property bool showTitleRow: false
    property var view: ({})

    readonly property bool known: tplType >= 1 && tplType <= 5
    objectName: "discoverColumn_" + tplType

    width: parent ? parent.width : 0

    DiscoverTemplateTitle {
        visible: root.showTitleRow
        width: root.width
        title: root.title
        hasMore: root.hasMore
        jumpUrl: root.jumpUrl
    }

    FocusDetector {
        id: detector
        width: root.width
        height: loader.item ? loader.item.height : 0
        visible: root.known
        policy: VisibilityPolicy.Center
        onVisibilityGained: if (root.pageState) root.pageState.columnSeen(root.columnIndex)

        BoundLoader {
            id: loader
            width: root.width
            fillWidth: true
            active: root.known
            sourceComponent: [null, one, two, three, four, five][root.known ? root.tplType : 0]
        }
    }

    Component {
        id: one
        DiscoverTemplateOne { width: root.width; view: root.view; trackColumnId: root.trackColumnId; pageState: root.pageState }
    }
    Component {
        id: two
        DiscoverTemplateTwo {
            width: root.width
            view: root.view
            trackColumnId: root.trackColumnId
            pageState: root.pageState
            columnIndex: root.columnIndex
        }
    }
    Component {
        id: three
        DiscoverTemplateThree { width: root.width; view: root.view; trackColumnId: root.trackColumnId; pageState: root.pageState }
    }
    Component {
        id: four
        DiscoverTemplateFourWidget { width: root.width; view: root.view; trackColumnId: root.trackColumnId; pageState: root.pageState }
    }
    Component {
        id: five
        DiscoverTemplateFiveWidget {
            width: root.width
            view: root.view
            trackColumnId: root.trackColumnId
            pageState: root.pageState
            columnIndex: root.columnIndex
        }
    }
}
