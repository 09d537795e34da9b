import QtQuick
import App.common.widgets

// A small image button that subscribes to a topic or drops it. While the change is under way a
// spinner takes its place, so no second press is possible. `topic` is a TopicBeanData or a LiveTopic;
// the button shows the topic's live instance, so a subscription made anywhere shows here, and it
// reports the topic's subscription events through subscribeChanged.
Item {
    id: root
    objectName: "subscribeBtn"

    property var topic: null
    property int page: -1
    property string referId: ""
    property string columnId: ""
    readonly property alias state: btnState
    signal subscribeChanged()

    // 30 high; as wide as the pill picture's own 2:1 shape, so its "订阅" / "已订阅" stays legible.
    implicitWidth: 60
    implicitHeight: 30

    SubscribeBtnState {
        id: btnState
        topic: root.topic
        page: root.page
        referId: root.referId
        columnId: root.columnId
        onSubscribeChanged: root.subscribeChanged()
    }

    QZBaseButton {
        objectName: "subscribeBtnImage"
        visible: !btnState.isLoading
        anchors.centerIn: parent
        type: BaseButtonType.Btn_1
        buttonWidth: 60
        buttonHeight: 30
        backgroundColor: "transparent"
        didEdit: btnState.isSubscribed
        action: () => btnState.press(root)
    }

    LoadingWidget {
        objectName: "subscribeBtnLoading"
        visible: btnState.isLoading
        anchors.centerIn: parent
        width: 22
        height: 22
    }
}
