pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import App.common
import App.common.widgets

// The full-screen picture viewer, pushed as a route with {images: [{url, width, height}], index}.
// Swipes, the arrow keys and the wheel page; a tap on any picture (a long one too) and Escape
// close; dragging the pictures away vertically by 100 or more closes; the button saves the current
// picture to the Downloads folder.
Rectangle {
    id: root
    objectName: "photoViewGalleryScreen"
    color: "black"
    focus: true
    property var routeArguments
    readonly property alias galleryState: viewer

    // Its route fades it in and out (see the root stack). Its own size, so that the stack leaves
    // it as it is while it fades out after it has been popped.
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    Component.onCompleted: {
        const args = routeArguments || {}
        viewer.open(args.images || [], args.index || 0)
        pager.positionViewAtIndex(viewer.currentIndex, ListView.Beginning)
        pager.currentIndex = viewer.currentIndex
    }
    // The arrow keys page the viewer while it is on top.
    StackView.onActivated: forceActiveFocus()

    PhotoViewGalleryScreenState {
        id: viewer
        viewWidth: pager.width
        viewHeight: pager.height
        onJumpRequested: (index) => {
            // A key's page, not where a wheel's turn under way would have settled.
            pagerWheel.stop()
            pager.positionViewAtIndex(index, ListView.Beginning)
            pager.currentIndex = index
        }
        onCloseRequested: Navigation.back(root)
    }

    Keys.onPressed: (event) => { event.accepted = viewer.keyPressed(event.key, event.isAutoRepeat) }

    ListView {
        id: pager
        objectName: "galleryPager"
        width: parent.width
        height: parent.height - AppScreenMedia.safaTop - AppScreenMedia.safaBottom
        y: AppScreenMedia.safaTop + viewer.dragOffset
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 0
        boundsBehavior: Flickable.DragAndOvershootBounds
        // A zoomed picture takes horizontal drags for panning.
        interactive: !(currentItem && currentItem.zoomedIn)
        cacheBuffer: width
        model: viewer.images
        onCurrentIndexChanged: viewer.pageChanged(currentIndex)
        // A resized window keeps the page it showed.
        onWidthChanged: positionViewAtIndex(currentIndex, ListView.Beginning)
        delegate: PhotoViewGalleryPhoto {
            width: pager.width
            height: pager.height
            galleryState: viewer
            isCurrent: ListView.isCurrentItem
            onTapped: viewer.back()
        }
    }

    // Sees every pointer without taking it from the pager or the picture (one handler per finger).
    Repeater {
        model: 2
        delegate: Item {
            anchors.fill: parent
            PointHandler {
                id: point
                property int pointId: -1
                // The point is cleared on release; its last position is kept for the release.
                property point last
                onActiveChanged: {
                    if (active) {
                        pointId = point.point.id
                        last = point.point.scenePosition
                        viewer.pointerDown(pointId, last.x, last.y)
                    } else {
                        viewer.pointerUpOrCancel(pointId, last.x, last.y)
                    }
                }
                onPointChanged: {
                    if (!active)
                        return
                    last = point.point.scenePosition
                    viewer.pointerMove(pointId, last.x, last.y)
                }
            }
        }
    }
    // A sideways wheel or trackpad turns the pictures as a swipe does.
    PagerWheel {
        id: pagerWheel
        pager: pager
        onSettled: index => pager.currentIndex = index
    }
    WheelHandler {
        // Qt reports a downward scroll as a negative angle.
        onWheel: (event) => viewer.wheelScrolled(-event.angleDelta.y)
    }

    Text {
        objectName: "galleryPageLabel"
        visible: viewer.showPageLabel
        text: viewer.pageLabel
        color: "white"
        font.pixelSize: 16
        x: 25
        y: parent.height - AppScreenMedia.safaBottom - 30 - height
        style: Text.Raised
        styleColor: Qt.rgba(0, 0, 0, 0.3)
    }

    Image {
        objectName: "galleryDownloadButton"
        source: "qrc:/qt/qml/App/assets/images/ic_xiazai_normal.svg"
        width: 36
        height: 36
        sourceSize: Qt.size(72, 72)
        x: parent.width - 25 - width
        y: parent.height - AppScreenMedia.safaBottom - 30 - height
        TapHandler {
            // Takes the tap from the page below, whose tap closes the viewer.
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: viewer.downloadImg()
        }
    }
}
