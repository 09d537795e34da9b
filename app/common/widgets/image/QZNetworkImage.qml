import QtQuick
import App.common

// A remote image: the file cache first, then the network (see NetworkImageProvider). The
// loader keeps its own in-memory cache, so the engine's pixmap cache is bypassed and a failed
// address is tried again by the next element that shows it.
Image {
    property string url: ""

    source: ImageSource.source(url)
    asynchronous: true
    cache: false
}
