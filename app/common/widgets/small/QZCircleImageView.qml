import QtQuick
import App.common
import App.common.widgets

// A 23 × 23 round network image; the default cover stands in while it loads and after a failure
// (an empty address included). A new address starts a new load.
Item {
    id: root

    property string url: ""
    property real radius: 11.5
    readonly property bool loaded: image.status === Image.Ready

    implicitWidth: 23
    implicitHeight: 23

    QZNetworkImage {
        id: image

        anchors.fill: parent
        url: root.url
        fillMode: Image.PreserveAspectCrop
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: false
        // In the item's units: Qt Quick asks the picture at this size times the screen's pixel ratio.
        sourceSize: Qt.size(Math.ceil(root.width), Math.ceil(root.height))
        // The software scene graph draws no shader effects: there the picture shows square.
        visible: root.loaded && GraphicsInfo.api === GraphicsInfo.Software
    }

    RoundedMask {
        anchors.fill: parent
        source: image
        visible: root.loaded && GraphicsInfo.api !== GraphicsInfo.Software
        radius: root.radius
    }

    QZDefaultImageCover {
        anchors.fill: parent
        visible: !root.loaded
    }
}
