pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The card-sized placeholder of the today tab: the shimmering skeleton while loading, a blank
// view for an empty result (its button opens the discover tab) or a failure (its button
// reloads), and below it the edge of a next card.
Item {
    id: root

    // RecommendVM's LoadingType: 0 loading, 1 end, 2 noData, 3 noNet.
    property int loadingType: 0
    signal tapped(int loadingType)

    // The retry button shows the shimmer at once, before the view model reports the load.
    property int shownType: loadingType
    onLoadingTypeChanged: shownType = loadingType

    // The hint of the next card: 17 below, 0.8 as wide, only the top corners rounded.
    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height + 17
        width: root.width * 0.8
        height: 100
        clip: true
        RoundedGlow {
            anchors.fill: nextCard
            glowRadius: 10
            cornerRadius: 22
            color: "#33000000"
        }
        Rectangle {
            id: nextCard
            width: parent.width
            height: 100 + 22
            radius: 22
            color: Colors.colorsTheme("#FFFFFF")
        }
    }

    // Each state's view exists only while it is shown: the skeleton's painted layer and glow, and
    // the blank view, cost memory and a shader each, and the page starts on one of them.
    BoundLoader {
        anchors.fill: parent
        fillWidth: true
        fillHeight: true
        active: root.shownType === 0
        sourceComponent: Item {
            RoundedGlow {
                anchors.fill: parent
                glowRadius: 10
                cornerRadius: 22
                color: "#33000000"
            }
            Rectangle {
                anchors.fill: parent
                radius: 22
                color: Colors.colorsTheme("#FFFFFF")
            }
            RecmLoading {
                anchors.fill: parent
            }
            RcmdLoadMaskPainter {
                anchors.fill: parent
            }
        }
    }

    BoundLoader {
        anchors.fill: parent
        fillWidth: true
        fillHeight: true
        active: root.shownType === 2 || root.shownType === 3
        sourceComponent: Item {
            RoundedGlow {
                anchors.fill: parent
                glowRadius: 10
                cornerRadius: 22
                color: "#26000000"
            }
            Rectangle {
                id: blankCard
                anchors.fill: parent
                radius: 22
                color: Colors.colorsTheme("#FFFFFF")
                clip: true
                QZBlank {
                    objectName: "recommendBlank"
                    anchors.top: parent.top
                    anchors.topMargin: 40
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width
                    height: parent.height - 80
                    fixedHeight: true
                    bgColor: "transparent"
                    status: root.shownType === 2 ? BlankStatus.NoDataError : BlankStatus.NoNetworkError
                    title: root.shownType === 2 ? "新内容正在赶来的路上~" : ""
                    buttonText: root.shownType === 2 ? "去发现页看看" : "点击重试"
                    showButton: true
                    showLoadingWhenBtnClick: false
                    onBtnClick: {
                        const type = root.shownType
                        root.tapped(type)
                        if (type !== 2)
                            root.shownType = 0
                    }
                }
            }
        }
    }
}
