import QtQuick
import App.common
import App.common.widgets

// The darkened topic picture behind the header: it moves up with the list and stretches by the
// distance the list is pulled down. Grey while there is no picture or it fails to load.
Item {
    id: root
    objectName: "subjectHeaderBackground"

    property string iconUrl: ""
    property real headerHeight: 227
    property real scrollValue: 0

    // Once the picture is wholly above the page the list's further moves change nothing.
    readonly property real picTop: scrollValue >= 0 ? -Math.min(scrollValue, headerHeight + 51) : 0
    readonly property real picExtra: scrollValue < 0 ? -scrollValue : 0

    Rectangle {
        objectName: "subjectHeaderPicture"
        y: root.picTop
        width: root.width
        height: root.headerHeight + root.picExtra
        color: "#8A9099"
        clip: true

        QZNetworkImage {
            id: picture
            objectName: "subjectHeaderPictureImage"
            anchors.fill: parent
            visible: root.iconUrl.length > 0
            url: root.iconUrl
            fillMode: Image.PreserveAspectCrop
            sourceSize: Qt.size(Math.ceil(root.width), Math.ceil(root.headerHeight))
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: 1000; easing.type: Easing.OutCubic }
            }
        }
        Rectangle {
            anchors.fill: parent
            color: "#000000"
            opacity: 0.5
        }
    }
}
