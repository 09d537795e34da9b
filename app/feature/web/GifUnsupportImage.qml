import QtQuick
import App.common
import App.common.widgets

// A network picture that never animates: an animated GIF shows its first frame (the picture
// source decodes one frame), filling its box (cover, centred). `errorComponent` stands in after a
// failed load; `loadingComponent`, when given, while it loads.
Item {
    id: root
    property string url: ""
    property Component errorComponent: null
    property Component loadingComponent: null
    readonly property int status: image.status

    QZNetworkImage {
        id: image
        anchors.fill: parent
        url: root.url
        fillMode: Image.PreserveAspectCrop
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: false
        sourceSize: Qt.size(Math.ceil(root.width * Screen.devicePixelRatio),
                            Math.ceil(root.height * Screen.devicePixelRatio))
        visible: status === Image.Ready
    }
    Loader {
        anchors.fill: parent
        sourceComponent: image.status === Image.Error ? root.errorComponent
                       : image.status === Image.Loading ? root.loadingComponent : null
    }
}
