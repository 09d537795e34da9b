import QtQuick
import App.common
import App.common.widgets

// One page of the picture viewer: a zoomable remote picture. A long picture starts filling the
// width at its top; any other starts fitted inside the page. Pinch and double tap zoom.
Item {
    id: page
    required property int index
    required property var modelData
    required property PhotoViewGalleryScreenState galleryState
    property bool isCurrent: false
    signal tapped()

    // The size is read here, not only inside the call, so that the decision follows the view's
    // size (the pages are built before the view has its size).
    readonly property bool longImage: galleryState.viewWidth > 0 && galleryState.viewHeight > 0
                                      && galleryState.isLongImage(index)
    // The box at the start scale: the width covered for a long picture, fitted inside for any other.
    readonly property size fitted: galleryState.fittedSize(index, width, height,
                                                           Qt.size(photo.implicitWidth, photo.implicitHeight))
    property real zoom: 1
    readonly property bool zoomedIn: zoom > 1.0001
    readonly property alias flickable: flick

    onZoomedInChanged: if (isCurrent) galleryState.scaleStateChanged(zoomedIn)
    onIsCurrentChanged: {
        if (!isCurrent) {
            zoom = 1
            closeWait.stop() // the click was on this page
        }
    }

    // Zooms keeping the spot of the picture under the point (of the page) where it is, as far as
    // the picture's edges allow.
    function zoomTo(value, atX, atY) {
        const u = (flick.contentX + atX - photo.x) / photo.width
        const v = (flick.contentY + atY - photo.y) / photo.height
        zoom = Math.max(0.1, value)
        flick.contentX = Math.max(0, Math.min(photo.x + u * photo.width - atX, flick.contentWidth - flick.width))
        flick.contentY = Math.max(0, Math.min(photo.y + v * photo.height - atY, flick.contentHeight - flick.height))
    }

    // A click closes the viewer only once no second click follows within the desktop's
    // double-click time: a double click zooms.
    Timer {
        id: closeWait
        interval: page.galleryState.doubleClickInterval
        onTriggered: page.tapped()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        visible: photo.status !== Image.Ready
        LoadingWidget {
            objectName: "galleryLoading_" + page.index
            anchors.centerIn: parent
            visible: !photo.failed && (photo.status === Image.Loading || photo.status === Image.Null)
        }
        // A picture that cannot be shown gets the lists' placeholder, in the box it would take.
        QZDefaultImageCover {
            objectName: "galleryPlaceholder_" + page.index
            anchors.centerIn: parent
            visible: photo.failed
            width: page.fitted.width > 0 ? page.fitted.width : implicitWidth
            height: page.fitted.height > 0 ? page.fitted.height : implicitHeight
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: Math.max(width, photo.width)
        contentHeight: Math.max(height, photo.height)
        // Unzoomed short pictures leave every drag to the pager and the drag-to-close.
        interactive: page.zoomedIn || (page.longImage && photo.height > height)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onMovementEnded: if (page.isCurrent) page.galleryState.gestureEnded(contentY)

        // Decoded at the size it takes at the start; zoomed in, a copy decoded at the zoom reached
        // lies over it once ready (the pixels count against the bound on decoded pictures, so
        // neither is ever decoded whole).
        QZNetworkImage {
            id: photo
            objectName: "galleryPhoto_" + page.index
            url: page.modelData.url
            sourceSize: page.galleryState.decodeSize(page.index, page.width, page.height, 1, Screen.devicePixelRatio)
            width: page.fitted.width * page.zoom
            height: page.fitted.height * page.zoom
            x: Math.max(0, (flick.width - width) / 2)
            y: page.longImage ? 0 : Math.max(0, (flick.height - height) / 2)
            fillMode: Image.Stretch
            smooth: true
            mipmap: true
        }
        QZNetworkImage {
            objectName: "galleryZoomedPhoto_" + page.index
            url: page.zoomedIn && page.isCurrent ? page.modelData.url : ""
            sourceSize: page.galleryState.decodeSize(page.index, page.width, page.height, page.zoom,
                                                     Screen.devicePixelRatio)
            visible: status === Image.Ready
            x: photo.x
            y: photo.y
            width: photo.width
            height: photo.height
            fillMode: Image.Stretch
            smooth: true
        }

        // Inside the scrolled content, so that a click reaches it also when the picture scrolls
        // (a long or zoomed one); a drag past the threshold is the Flickable's and no tap.
        Item {
            objectName: "galleryTapArea"
            width: flick.contentWidth
            height: flick.contentHeight
            TapHandler {
                // A press may be the second click: the first one's close waits for it.
                onPressedChanged: if (pressed) closeWait.stop()
                onSingleTapped: closeWait.restart()
                onDoubleTapped: (eventPoint) => {
                    closeWait.stop()
                    page.zoomTo(page.zoomedIn ? 1 : 2.5, eventPoint.position.x - flick.contentX,
                                eventPoint.position.y - flick.contentY)
                }
            }
        }
    }

    PinchHandler {
        id: pinch
        target: null
        property real startZoom: 1
        onActiveChanged: {
            if (active) {
                startZoom = page.zoom
            } else if (page.isCurrent) {
                page.galleryState.gestureEnded(flick.contentY)
            }
        }
        onActiveScaleChanged: page.zoomTo(startZoom * activeScale, centroid.position.x, centroid.position.y)
    }
}
