pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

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
    readonly property var content: listPage.item

    color: Colors.colorsTheme("#FFFFFFFF")
    clip: true

    SubjectDetailPageState {
        id: topicState
        onCloseRequested: Navigation.back(root)
        onOpenManagerRequested: topic => Navigation.openSubjectManager(topic)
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

    // An event topic shows its timeline with the chat room; any other topic its feed list.
    BoundLoader {
        id: listPage
        anchors.fill: parent
        fillWidth: true
        fillHeight: true
        sourceComponent: topicState.vm.isEvent ? eventBody : interestBody
    }
    Component {
        id: interestBody
        SubjectDetailListPage {
            pageState: topicState
            loadingHeader: fakeLoadingHeader
            onSubscribeTapped: topicState.clickSubscribe(root)
        }
    }
    Component {
        id: eventBody
        SubjectDetailEventListPage {
            pageState: topicState
            loadingHeader: fakeLoadingHeader
            autoShowComments: root.routeArguments ? root.routeArguments.autoShowComments === true : false
            onSubscribeTapped: topicState.clickSubscribe(root)
        }
    }

    SubjectAppBar {
        id: appBar
        width: root.width
        pageState: topicState
        title: topicState.vm.title
        onBackTapped: Navigation.back(root)
        onManageTapped: topicState.clickManage()
        onLongImageTapped: topicState.buildPicShare(root)
        onShareTapped: topicState.share(root)

        // While the chat-room sheet is up the bar is masked; a tap on the mask closes the sheet.
        MouseArea {
            objectName: "subjectAppBarMask"
            anchors.fill: parent
            visible: !!root.content && root.content.appBarMaskShown === true
            onClicked: root.content.appBarMaskTapped()
            Rectangle {
                anchors.fill: parent
                // A fifth of black hardly shows over the dark theme's bar and page.
                color: Colors.colorsTheme("#33000000", "#99000000")
            }
        }
    }

    LoadingWidget {
        objectName: "subjectLoading"
        anchors.centerIn: parent
        width: 20
        height: 20
        visible: topicState.vm.isLoading
    }
    // The long image's data takes longer than a second.
    LoadingWidget {
        objectName: "subjectPicShareLoading"
        anchors.centerIn: parent
        width: 20
        height: 20
        visible: topicState.picShareSlow
    }
}
