import QtQuick
import App

// A discover tab whose content is still on its way: the blank view in its loading state on the
// page's own background.
Item {
    QZBlank {
        anchors.fill: parent
        status: BlankStatus.Loading
        bgColor: "transparent"
        fixedHeight: true
    }
}
