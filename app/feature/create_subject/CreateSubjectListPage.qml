pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// "我创建的主题" (route "CreateSubjectListPage"): the topics the user created, reloaded whenever a
// topic is created or modified. The empty view leads into topic creation.
Rectangle {
    id: root
    objectName: "createSubjectListPage"
    property string routeName: ""
    readonly property alias viewModel: vm
    readonly property alias body: body

    color: Colors.colorsTheme("#FFFFFFFF", "#FF0B0B0D")

    CreateListViewModel { id: vm }
    Component.onDestruction: vm.dispose()

    QZAppBarCommon {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "我创建的主题"
    }

    CreateTopicPagedList {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        vm: vm
        page: TrackPage.TrackPage.myCreTopics
        emptyView: Component {
            Item {
                Column {
                    anchors.fill: parent
                    QZBlank {
                        objectName: "createSubjectListEmpty"
                        width: parent.width
                        height: Math.max(0, parent.height - createButton.height - 100)
                        status: BlankStatus.NoDataError
                        title: "暂时没有主题"
                        noDataImage: "images/img_wushuju_normal.svg"
                        bgColor: root.color
                    }
                    QZBaseButton {
                        id: createButton
                        objectName: "createSubjectListCreate"
                        anchors.horizontalCenter: parent.horizontalCenter
                        type: BaseButtonType.Btn_3
                        text: "创建主题"
                        textColor: "#FFFFFF"
                        action: function() { CreateSubjectGate.createSubjectEntry(root, TrackPage.TrackPage.myCreTopics) }
                    }
                }
            }
        }
    }
}
