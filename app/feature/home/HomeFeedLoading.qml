import QtQuick
import App.common
import App.common.widgets

// The loading placeholder of the home feeds: the feed skeleton picture stretched to the width
// with a small spinner in its centre.
Item {
    id: root
    objectName: "homeFeedLoading"
    clip: true

    Rectangle {
        anchors.fill: parent
        color: Colors.colorsTheme("#FFF8F7FA", "#FF111214")
    }
    Image {
        width: root.width
        height: width * 700 / 375
        source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/img_zhanweitu_night.svg"
                                      : "qrc:/qt/qml/App/assets/images/img_zhanweitu_normal.svg"
        sourceSize.width: 750
        fillMode: Image.Stretch
        // A 750 x 1400 picture drawn from vectors: off the GUI thread, so the first frame does not
        // wait for a placeholder.
        asynchronous: true
    }
    LoadingWidget {
        anchors.centerIn: parent
        width: 20
        height: 20
    }
}
