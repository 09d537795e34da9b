import QtQuick
import App.common.widgets

// The dots of a page view. `controller` is the page view (a ListView snapping one page at a time
// or a SwipeView's ListView); the fractional page is read from its scroll position and mapped onto
// `count` dots. While the view has no size yet the initial page is shown.
SmoothIndicator {
    id: root

    property Flickable controller: null
    property int initialPage: 0
    signal dotTap(int index)

    readonly property var _page: {
        if (!controller || controller.width <= 0)
            return undefined
        return (controller.contentX - controller.originX) / controller.width
    }

    count: 0
    offset: SmoothPageOffset.offset(_page, initialPage, count)
    rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    width: implicitWidth
    height: implicitHeight
    onDotTapped: index => root.dotTap(index)
}
