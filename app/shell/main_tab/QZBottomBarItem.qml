import QtQuick
import Qt.labs.lottieqt
import App.common
import App.shell

// One item of the tab bar: a 24 x 24 vector animation above the title. The selected item plays
// its animation once; the others show the first frame.
Item {
    id: item
    property string iconName: ""
    property string title: ""
    property bool selected: false
    property bool animate: false
    property bool unread: false
    property int revision: 0
    property QZBottomBarState barState: null
    signal animationStarted()

    readonly property bool dark: AppScreenMedia.isDark
    readonly property alias iconStatus: icon.status

    function play() {
        icon.gotoAndPlay(0)
        item.animationStarted()
    }
    function applyParameters() {
        if (icon.status !== LottieAnimation.Ready)
            return
        const action = item.barState ? item.barState.itemAction(item.selected, item.animate)
                                     : QZBottomBarState.KeepFrame
        if (action === QZBottomBarState.ResetToFirstFrame) {
            icon.stop()
            icon.gotoAndStop(0)
        } else if (action === QZBottomBarState.PlayFromStart) {
            item.play()
        }
    }
    onRevisionChanged: item.applyParameters()

    Column {
        anchors.centerIn: parent
        spacing: 2

        Item {
            width: 35
            height: 24
            anchors.horizontalCenter: parent.horizontalCenter
            LottieAnimation {
                id: icon
                anchors.centerIn: parent
                width: 24
                height: 24
                autoPlay: false
                loops: 0
                source: "qrc:/qt/qml/App/assets/lottie/" + item.iconName + (item.dark ? "_night" : "") + ".json"
                // Rest on the end frame once played.
                onFinished: if (item.selected) icon.gotoAndStop(icon.endFrame)
                onStatusChanged: {
                    if (status !== LottieAnimation.Ready)
                        return
                    if (item.selected)
                        item.play()
                    else
                        icon.gotoAndStop(0)
                }
            }
            Rectangle {
                objectName: "unreadDot"
                visible: item.unread
                anchors.top: parent.top
                anchors.right: parent.right
                width: 8
                height: 8
                radius: 7
                color: "#FF3B30"
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: item.title
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Bold
            color: item.selected ? "#8D65FF" : (item.dark ? "#C2C5CD" : "#242A32")
        }
    }
}
