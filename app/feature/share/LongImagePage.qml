import QtQuick
import App

// The long-image page: a scaled preview of the picture above the share sheet that saves it.
// Shown full height in a transparent sheet; "取消" and Escape close it.
Item {
    id: root
    objectName: "longImagePage"
    property LongImagePageState pageState: null
    property var sheetRef: null

    readonly property real pageWidth: width > 0 ? width : AppScreenMedia.screenWidth
    readonly property real pageHeight: root.Window.window ? root.Window.window.height : AppScreenMedia.screenHeight
    readonly property real previewScale: (pageWidth - 60) / pageWidth
    readonly property alias picture: picture

    width: parent ? parent.width : AppScreenMedia.screenWidth
    height: pageHeight

    Flickable {
        id: preview
        objectName: "longImagePreview"
        width: root.width
        height: root.height - sheet.height
        contentWidth: width
        contentHeight: 50 + AppScreenMedia.safaTop + picture.height * root.previewScale + 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Item {
            y: 50 + AppScreenMedia.safaTop
            width: root.pageWidth
            height: picture.height * root.previewScale
            // The picture itself stays at full size so that it is captured unscaled.
            Item {
                width: root.pageWidth
                height: picture.height
                transformOrigin: Item.Top
                scale: root.previewScale
                LongImagePicture {
                    id: picture
                    width: root.pageWidth
                    pageState: root.pageState
                    Component.onCompleted: if (root.pageState) root.pageState.picture = picture
                }
            }
        }
    }

    Rectangle {
        id: sheet
        objectName: "longImageSheet"
        anchors.bottom: parent.bottom
        width: root.width
        height: shareWidget.height + AppScreenMedia.safaBottom
        color: Colors.colorsTheme("#FFFFFF")
        radius: 6
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
        ShareWidget {
            id: shareWidget
            x: 20
            width: parent.width - 40
            widgetState: root.pageState ? root.pageState.shareState : null
        }
    }
}
