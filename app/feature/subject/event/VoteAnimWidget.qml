import QtQuick
import App.common
import App.common.widgets
import App.feature

// One option of the vote card. Before voting the label sits centred over the row; after a vote
// the bar of the option's share grows from nothing in 500 ms while the label slides to the left
// and the count appears at the right. A record that arrives voted shows the end state at once.
Item {
    id: root
    objectName: "voteAnimWidget"

    property SubjectVoteVm voteVm: null
    property int index: 0
    property real fullBarWidth: width

    // Rebuilt whenever the model notifies.
    property var option: ({})
    readonly property bool isVoted: voteVm !== null && voteVm.isVoted
    readonly property bool selected: option.selected === true
    // 1 at rest before voting (label centred); runs to 0 after a vote (label at the left, bar full).
    property real slide: 1
    readonly property bool animating: slideAnim.running
    readonly property real barWidth: isVoted ? fullBarWidth * (option.share || 0) * (animating ? 1 - slide : 1) : 0
    readonly property real labelX: (!isVoted || animating) ? 13 + slide * ((fullBarWidth - label.implicitWidth) / 2 - 13) : 13

    function reload() {
        if (!voteVm)
            return
        option = voteVm.option(index)
        if (option.vpId !== undefined && voteVm.takeAnimate(option.vpId)) {
            slideAnim.from = slide
            slideAnim.restart()
            textAnim.restart()
        }
    }
    Component.onCompleted: reload()
    Connections {
        target: root.voteVm
        function onChanged() { root.reload() }
    }
    // The overlay belongs to the request, not to a row that has gone.
    Component.onDestruction: if (QZLoading.showing) QZLoading.dismiss()

    height: 34

    NumberAnimation {
        id: slideAnim
        target: root
        property: "slide"
        to: 0
        duration: 500
        easing.type: Easing.OutCubic
    }
    property color unselectedAnimated: "#646B72"
    ColorAnimation {
        id: textAnim
        target: root
        property: "unselectedAnimated"
        from: "#8D65FF"
        to: "#646B72"
        duration: 500
        easing.type: Easing.OutCubic
    }

    Rectangle {
        objectName: "voteOptionBox"
        anchors.fill: parent
        radius: 4
        clip: true
        color: "transparent"

        Rectangle {
            objectName: "voteBar"
            visible: root.isVoted
            width: root.barWidth
            height: parent.height
            radius: 4
            color: root.selected ? Colors.colorsTheme("#338D65FF", "#BEA7FF") : Colors.colorsTheme("#E5E5E5", "#919399")
        }

        Row {
            x: root.labelX
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7
            Text {
                id: label
                objectName: "voteLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: root.option.vpText || ""
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: !root.isVoted ? Colors.colorsTheme("#8D65FF", "#BEA7FF")
                     : root.selected ? "#8D65FF"
                     : textAnim.running ? root.unselectedAnimated : Colors.colorsTheme("#646B72", "#C2C5CD")
            }
            Image {
                objectName: "voteCheck"
                visible: root.isVoted && root.selected
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                sourceSize: Qt.size(28, 28)
                source: "qrc:/qt/qml/App/assets/images/ic_vote_pur_normal.svg"
            }
        }

        Text {
            objectName: "voteCount"
            visible: root.isVoted
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: root.option.countText || ""
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: root.selected ? "#8D65FF" : Colors.colorsTheme("#A8B2BD", "#C2C5CD")
        }
    }

    TapHandler {
        onTapped: if (root.voteVm) root.voteVm.tapOption(root, root.index)
    }
}
