import QtQuick
import App.common
import App.feature

// The long-image page: a scaled preview of the picture above the share sheet that saves it.
// Shown full height in a transparent sheet; "取消" and Escape close it.
Item {
    id: root
    objectName: "longImagePage"
    property LongImagePageState pageState: null
    property var sheetRef: null

    // The sheet starts below the window's title bar, as every page does; the page fills the rest.
    readonly property real pageHeight: sheetRef && sheetRef.parent
        ? sheetRef.parent.height - sheetRef.sheetTopInset
        : (root.Window.window ? root.Window.window.height : AppScreenMedia.screenHeight)
    // The picture keeps its own width; the preview shrinks it to leave 30 at each side when the
    // page is narrower, and never blows it up on a wide window.
    readonly property real previewScale: picture.width > 0
        ? Math.min(1, Math.max(0, width - 60) / picture.width) : 1
    readonly property alias picture: picture

    width: parent ? parent.width : AppScreenMedia.screenWidth
    height: pageHeight

    Flickable {
        id: preview
        objectName: "longImagePreview"
        width: root.width
        height: Math.max(0, root.height - sheet.height)
        contentWidth: width
        contentHeight: 50 + AppScreenMedia.safaTop + picture.height * root.previewScale + 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Item {
            y: 50 + AppScreenMedia.safaTop
            width: root.width
            height: picture.height * root.previewScale
            // The picture itself stays at full size so that it is captured unscaled.
            LongImagePicture {
                id: picture
                x: (parent.width - width) / 2
                transformOrigin: Item.Top
                scale: root.previewScale
                pageState: root.pageState
                Component.onCompleted: if (root.pageState) root.pageState.picture = picture
            }
        }
    }

    // Drags over the page scroll the preview and stay with it. The topic page under the sheet
    // watches presses too; a drag the preview itself would let go (one past either end, where
    // it does not move) is taken here and handed to nothing else.
    DragHandler {
        objectName: "longImageDrag"
        property real startY: 0
        target: null
        xAxis.enabled: false
        grabPermissions: PointerHandler.CanTakeOverFromItems | PointerHandler.CanTakeOverFromHandlersOfDifferentType
        onActiveChanged: {
            if (active) {
                preview.cancelFlick()
                startY = preview.contentY
            } else {
                preview.flick(0, centroid.velocity.y)
            }
        }
        onTranslationChanged: {
            if (active)
                preview.contentY = Math.max(0, Math.min(preview.contentHeight - preview.height, startY - translation.y))
        }
    }

    // The wheel, a mouse's notches and a trackpad's steps alike, scrolls the preview wherever it
    // turns over the page, and goes no further: the topic page under the sheet never moves. A
    // mouse area with no buttons, so that presses and drags still reach the preview and the sheet.
    MouseArea {
        objectName: "longImageWheel"
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.NoButton
        onWheel: event => {
            event.accepted = true
            const delta = event.pixelDelta.y !== 0 ? -event.pixelDelta.y : -event.angleDelta.y / 2
            if (delta === 0)
                return
            preview.cancelFlick()
            preview.contentY = Math.max(0, Math.min(preview.contentHeight - preview.height, preview.contentY + delta))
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
