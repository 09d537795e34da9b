import QtQuick
import App.common
import App.common.widgets

// The standard remote image of the pages: fixed box, fit, alignment and rounded corners, with
// the default cover while the image loads and when it fails. `loadingBuilder` replaces the
// cover while loading; `placeholderColor` is the cover's colour (a picture that carries white text
// takes a dark one, so the text stays readable without the picture).
Item {
    id: root

    property string url: ""
    property real borderRadius: 0
    property int fit: Image.PreserveAspectCrop
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    property Component loadingBuilder: null
    property color placeholderColor: Colors.colorsTheme("#FFF2F3F4")
    readonly property int status: image.status

    implicitWidth: 94
    implicitHeight: 94

    QZNetworkImage {
        id: image

        anchors.fill: parent
        url: root.url
        fillMode: root.fit
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        // Decoded at the size shown: Qt Quick asks a provider's picture at the source size times
        // the screen's pixel ratio, so the size is given in the item's own units.
        sourceSize: Qt.size(Math.ceil(root.width), Math.ceil(root.height))
        visible: status === Image.Ready
    }

    Loader {
        anchors.fill: parent
        active: image.status !== Image.Ready
        sourceComponent: image.status === Image.Loading && root.loadingBuilder ? root.loadingBuilder : cover
    }

    Component {
        id: cover

        Rectangle {
            color: root.placeholderColor // qmllint disable unqualified
        }
    }

    // The software scene graph draws no shader effects (the picture would not show at all): there
    // the corners stay square.
    layer.enabled: root.borderRadius > 0 && GraphicsInfo.api !== GraphicsInfo.Software
    // The placeholders above are made by QZNetworkImage, outside this file's context, so the file
    // cannot be bound to it (pragma ComponentBehavior: Bound); the effect is made in this context,
    // where root resolves, which qmllint cannot know for an unbound component.
    layer.effect: RoundedMask { radius: root.borderRadius } // qmllint disable unqualified
}
