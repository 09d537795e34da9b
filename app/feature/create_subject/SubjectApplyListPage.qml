import QtQuick
import App.common
import App.common.widgets
import App.feature

// "申请记录" (route "SubjectApplyListPage"): the user's topic applications as created-topic cards.
Rectangle {
    id: root
    objectName: "subjectApplyListPage"
    property string routeName: ""
    readonly property alias viewModel: vm
    readonly property alias body: body

    color: Colors.colorsTheme("#FFFFFFFF", "#FF0B0B0D")

    ApplyListViewModel { id: vm }
    Component.onDestruction: vm.dispose()

    QZAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "申请记录"
    }

    CreateTopicPagedList {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        vm: vm
        page: TrackPage.TrackPage.mySubmitHistory
        emptyView: Component {
            QZBlank {
                objectName: "subjectApplyListEmpty"
                status: BlankStatus.NoDataError
                title: "暂时没有申请记录"
                noDataImage: "images/img_wushuju_normal.svg"
            }
        }
    }
}
