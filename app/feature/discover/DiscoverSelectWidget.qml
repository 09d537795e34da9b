pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.feature

// The second- and third-level categories of the chosen first-level category as rows of chips.
// The inline copy can shrink to nothing (200 ms) and open again at once; the pinned copy drops over
// the list growing from its top centre while fading in. The choice lives in `selectState`, which
// the page keeps, so a copy built again for the same first-level category shows the same choice.
Item {
    id: root

    property var tags: []
    property real firstId: -1
    property bool isFloat: false
    property DiscoverSelectState selectState
    readonly property real naturalHeight: chips.height + 14 + 0.5 + 10
    // Below 0: the natural height.
    property real animatedHeight: -1

    onTagsChanged: if (selectState) selectState.configure(root.tags, root.firstId)
    onFirstIdChanged: if (selectState) selectState.configure(root.tags, root.firstId)
    Component.onCompleted: if (selectState) selectState.configure(root.tags, root.firstId)
    function setListExpanded(expanded) {
        shrink.stop()
        if (expanded) {
            root.animatedHeight = -1
        } else {
            shrink.from = root.height
            shrink.to = 0
            shrink.start()
        }
    }
    function setFloatExpanded(expanded, hasAnim) {
        floatAnim.stop()
        floatAnim.duration = hasAnim === false ? 1 : 200
        floatAnim.to = expanded ? 1 : 0
        floatAnim.start()
    }

    // 0 hidden, 1 shown; the pinned copy starts hidden.
    property real floatProgress: isFloat ? 0 : 1
    NumberAnimation {
        id: floatAnim
        target: root
        property: "floatProgress"
        duration: 200
    }
    NumberAnimation {
        id: shrink
        target: root
        property: "animatedHeight"
        duration: 200
    }

    height: animatedHeight < 0 ? naturalHeight : animatedHeight
    visible: !isFloat || floatProgress > 0
    clip: true
    transformOrigin: Item.Top
    scale: isFloat ? floatProgress : 1
    opacity: isFloat ? floatProgress * floatProgress : 1

    Rectangle {
        anchors.fill: parent
        color: Colors.colorsTheme("#FFFFFFFF", "#FF0B0B0D")
    }

    Column {
        id: chips
        x: 14
        y: 10
        width: root.width - 28
        spacing: 0

        Flow {
            width: parent.width
            spacing: 4
            Repeater {
                model: root.selectState ? root.selectState.secondChips : []
                delegate: DiscoverSelectChip {
                    required property var modelData
                    required property int index
                    name: modelData.name
                    selected: modelData.selected
                    onTapped: root.selectState.tapSecond(index)
                }
            }
        }
        Item {
            width: 1
            height: root.selectState && root.selectState.thirdChips.length > 0 ? 14 : 0
        }
        Flow {
            width: parent.width
            spacing: 4
            Repeater {
                model: root.selectState ? root.selectState.thirdChips : []
                delegate: DiscoverSelectChip {
                    required property var modelData
                    required property int index
                    name: modelData.name
                    selected: modelData.selected
                    onTapped: root.selectState.tapThird(index)
                }
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        x: 14
        width: parent.width - 28
        height: 0.5
        color: Colors.colorsTheme("#FFEEEEEE", "#FF26272B")
    }
}
