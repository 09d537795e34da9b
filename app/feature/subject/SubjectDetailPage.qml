import QtQuick
import App
import "../../common/widgets/qz_app_bar/qz_route.js" as QZRoute

// The topic page of "SubjectDetailPageRouter": the darkened picture behind the header, the
// topic's content list with the header as its first row, the top bar over it and a centred
// loading indicator while the topic loads.
Rectangle {
    id: root
    objectName: "subjectDetailPage"

    property string routeName: ""
    property var routeArguments

    readonly property alias pageState: topicState
    readonly property alias appBar: appBar
    readonly property alias content: listPage

    color: Colors.colorsTheme("#FFFFFFFF")
    clip: true

    SubjectDetailPageState {
        id: topicState
        onCloseRequested: QZRoute.closeCurrentRoute(root)
        onOpenManagerRequested: topic => QZRouter.openSubjectManager(topic)
    }

    Component.onCompleted: {
        if (routeArguments) {
            topicState.topic = routeArguments.topic
            topicState.openerPage = routeArguments.openerPage
        }
        topicState.start(root)
    }
    Component.onDestruction: topicState.dispose()

    // The pull-to-refresh header of the topic lists: white over the dark picture, no texts.
    QZHeader {
        id: fakeLoadingHeader
        color: "#FFFFFF"
        textColor: "transparent"
        extent: 90
        triggerDistance: 90
    }

    SubjectProfileHeaderBackground {
        width: root.width
        height: root.height
        iconUrl: topicState.backgroundIcon
        headerHeight: topicState.backgroundHeaderHeight
        scrollValue: topicState.scrollValue
    }

    // An event topic's timeline, vote card and comment strip come with the event-topic work; until
    // then every topic shows its feed list here.
    SubjectDetailListPage {
        id: listPage
        anchors.fill: parent
        pageState: topicState
        loadingHeader: fakeLoadingHeader
        onSubscribeTapped: topicState.clickSubscribe(root)
    }

    SubjectAppBar {
        id: appBar
        width: root.width
        pageState: topicState
        title: topicState.vm.title
        onBackTapped: QZRoute.closeCurrentRoute(root)
        onManageTapped: topicState.clickManage()
    }

    LoadingWidget {
        objectName: "subjectLoading"
        anchors.centerIn: parent
        width: 20
        height: 20
        visible: topicState.vm.isLoading
    }
}
