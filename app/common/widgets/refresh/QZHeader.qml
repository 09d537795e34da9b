import QtQuick
import App.common
import App.common.widgets

// The product's refresh header: held open at 70 while refreshing, armed by a pull past 70.
// A page may keep one and read `linkNotifier.pulledExtent` to follow the pull.
Item {
    id: header

    // Follows the app theme; a page may still set it.
    property bool dark: AppScreenMedia.isDark
    property color color: dark ? "#5C6670" : "#C1C9D1"
    property color textColor: dark ? "#7D8791" : "#A8B2BD"
    property color backgroundColor: "transparent"
    property real extent: 70
    property real triggerDistance: 70
    property LinkHeaderNotifier linkNotifier: LinkHeaderNotifier {}

    anchors.fill: parent

    QZHeaderWidget {
        anchors.fill: parent
        linkNotifier: header.linkNotifier
        color: header.color
        textColor: header.textColor
        backgroundColor: header.backgroundColor
    }
}
