pragma ComponentBehavior: Bound
import QtQuick
import App.feature

// The zol reaction over the comment bar's zol icon: each tap counts through QZAnimationViewState,
// tells the bar (`barState.zolAdd()`), and sends a little fish up from the icon. The flight area
// does not clip and reaches above the bar.
Item {
    id: root
    objectName: "zolAnimationView"
    // The comment bar's state: the bar's loader, our parent, carries it as `barState`.
    property var bar: parent && parent.barState !== undefined ? parent.barState : null
    readonly property alias zolState: st
    readonly property int flying: flights.count

    QZAnimationViewState {
        id: st
        count: root.bar ? root.bar.zolCount : 0
        feedId: root.bar ? root.bar.feedId : ""
        topicId: root.bar ? root.bar.topicId : ""
        onAdded: if (root.bar) root.bar.zolAdd()
        onLaunch: (image, speed) => flights.append({ image: image, speed: speed })
    }
    Component.onDestruction: st.dispose()

    MouseArea {
        objectName: "zolTapArea"
        anchors.fill: parent
        onClicked: st.zolAdd()
    }

    ListModel { id: flights }

    // The 20 x 20 box of the icon, centred on the button.
    Item {
        id: iconBox
        anchors.centerIn: parent
        width: 20; height: 20

        Item {
            id: flightArea
            width: 200
            height: 339
            x: iconBox.width + 90 - width
            y: iconBox.height - 5 - height

            Repeater {
                model: flights
                delegate: Image {
                    id: fish
                    required property int index
                    required property string image
                    required property int speed
                    // amplitude, drift, start height, linear rise: hig, mid, slo, hig1
                    readonly property var params: [[-30, -40, 0, false], [10, -200, 10, false],
                                                   [0, -150, 15, false], [-20, -50, 0, true]][speed]
                    property real t: 0
                    property real w: 26
                    property real ay: params[2]
                    readonly property real ax: params[0] * Math.sin(3 * Math.PI * t) + params[1] * t
                    source: "qrc:/qt/qml/App/assets/images/" + image + ".svg"
                    sourceSize: Qt.size(78, 78)
                    width: w; height: w
                    x: ax + 87
                    y: flightArea.height - ay - height
                    opacity: 1 - t
                    ParallelAnimation {
                        running: true
                        onFinished: flights.remove(0)
                        NumberAnimation { target: fish; property: "t"; from: 0; to: 1; duration: 1700 }
                        NumberAnimation {
                            target: fish; property: "w"; from: 26; to: 39; duration: 1700
                            easing.type: Easing.OutBounce
                        }
                        NumberAnimation {
                            target: fish; property: "ay"; from: fish.params[2]; to: 300; duration: 1700
                            easing.type: fish.params[3] ? Easing.Linear : Easing.OutCubic
                        }
                    }
                }
            }
        }
    }
}
