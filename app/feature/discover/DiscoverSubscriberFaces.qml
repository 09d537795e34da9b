pragma ComponentBehavior: Bound
import QtQuick
import App.common.widgets

// Up to five subscriber faces overlapping from left to right, 13 apart, each 16 round in an 18
// white ring; an empty list keeps 18 of height.
Item {
    id: root

    property var avatars: []
    readonly property int shown: Math.min(avatars ? avatars.length : 0, 5)

    height: 18
    width: shown > 0 ? 18 + 13 * (shown - 1) : 0

    Repeater {
        model: root.shown
        delegate: Rectangle {
            id: face
            required property int index
            x: 13 * index
            width: 18
            height: 18
            radius: 9
            color: "white"
            QZCircleImageView {
                anchors.centerIn: parent
                width: 16
                height: 16
                radius: 8
                url: root.avatars[face.index]
            }
        }
    }
}
