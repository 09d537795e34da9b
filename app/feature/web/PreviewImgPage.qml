import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets
import App.feature

// The full-screen preview of one picture of a web page (route "previewImgPage", argument its
// address): a tap anywhere or Escape closes it, the icon in the corner saves the picture to
// Downloads.
Rectangle {
    id: root
    objectName: "previewImgPage"
    property var routeArguments
    readonly property alias previewState: st
    color: "black"

    PreviewImgPageState {
        id: st
        url: typeof root.routeArguments === "string" ? root.routeArguments : ""
    }

    TapHandler {
        onTapped: Navigation.back(root)
    }
    QZBackHandler {
        enabled: root.StackView.status === StackView.Active
        onBack: Navigation.back(root)
    }

    QZNetworkImage {
        objectName: "previewImage"
        anchors.fill: parent
        anchors.topMargin: AppScreenMedia.safaTop
        anchors.bottomMargin: AppScreenMedia.safaBottom
        url: st.url
        fillMode: Image.PreserveAspectCrop
        // Decoded at the size shown.
        // In the item's units: Qt Quick asks the picture at this size times the screen's pixel ratio.
        sourceSize: Qt.size(Math.ceil(width), Math.ceil(height))
        clip: true
    }

    Image {
        objectName: "previewDownloadButton"
        source: "qrc:/qt/qml/App/assets/images/ic_xiazai_normal.svg"
        width: 40
        height: 40
        sourceSize: Qt.size(80, 80)
        x: parent.width - 20 - width
        y: parent.height - AppScreenMedia.safaBottom - 20 - height
        TapHandler {
            // Takes the tap from the page below, whose tap closes the preview.
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: st.downloadImg(root)
        }
    }
}
