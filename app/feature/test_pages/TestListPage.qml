import QtQuick
import App.common
import App.common.widgets
import App.feature

// The fixed demonstration templates of the discover page, in a list.
Rectangle {
    id: root
    objectName: "testListPage"
    color: Colors.backGround

    QZAppBar {
        id: appBar
        width: parent.width
        title: "发现页模板列表"
        backgroundColor: "#3F51B5"
    }

    Flickable {
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: templates.height
        clip: true

        Column {
            id: templates
            width: parent.width
            Item { width: 1; height: 14 }
            Item { width: 1; height: 14 }
            Item { width: 1; height: 14 }
            DiscoverTemplateSeven { width: templates.width }
            DiscoverTemplateSix { width: templates.width }
        }
    }
}
