import QtQuick
import App.common

// A remote image: the file cache first, then the network (see NetworkImageProvider). The
// loader keeps its own in-memory cache, so the engine's pixmap cache is bypassed and a failed
// address is tried again by the next element that shows it.
Image {
    id: image
    property string url: ""
    // Asked for only once it has a box to show and a size to decode at (`sourceSize`, one side
    // of it may be left to follow the picture's proportions): a request without one decodes the
    // whole picture. An element that is hidden by a zero size asks for nothing.
    readonly property bool decodeSizeKnown: width > 0 && height > 0
                                            && (sourceSize.width > 0 || sourceSize.height > 0)

    source: decodeSizeKnown ? ImageSource.source(url) : ""
    // No picture will show: its load failed, or it is known to be refused and is not asked for.
    readonly property bool failed: status === Image.Error
                                   || (decodeSizeKnown && url !== "" && ImageSource.source(url) === "")
    asynchronous: true
    cache: false

    // Where the picture shows: those on screen are decoded before those of hidden pages.
    NetworkImageElement { url: image.url }
}
