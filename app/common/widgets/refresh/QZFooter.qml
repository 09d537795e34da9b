import QtQuick
import App.common
import App.common.widgets

// The product's load-more footer: nothing visible at rest, a spinning ring while a page loads,
// and after the last page the no-more line (or the page's own view).
Item {
    id: footer

    // Follows the app theme; a page may still set it.
    property bool dark: AppScreenMedia.isDark
    property real extent: 60
    property string noMoreText: ""
    property Component noMoreView: null
    property color ringColor: dark ? "#5C6670" : "#C1C9D1"
    property color backgroundColor: "transparent"
    property color noMoreTextColor: dark ? "#6E7781" : "#A8B2BD"
    property color lineColor: dark ? "#2C3036" : "#F2F3F4"
    property LinkFooterNotifier linkNotifier: LinkFooterNotifier {}

    clip: true

    BoundLoader {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        active: footer.linkNotifier.noMore && footer.noMoreView !== null
        sourceComponent: footer.noMoreView
    }

    Row {
        objectName: "noMoreLine"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        height: 30
        visible: footer.linkNotifier.noMore && footer.noMoreView === null

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 1
            color: footer.lineColor
        }
        Text {
            objectName: "noMoreText"
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 10
            rightPadding: 10
            text: footer.noMoreText.length > 0 ? footer.noMoreText : "我是有底线的"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: footer.noMoreTextColor
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 1
            color: footer.lineColor
        }
    }

    ProgressRing {
        objectName: "loadRing"
        y: 8
        anchors.horizontalCenter: parent.horizontalCenter
        visible: footer.linkNotifier.ringVisible
        spinning: footer.linkNotifier.ringSpinning
        value: 0.8
        color: footer.ringColor
        trackColor: footer.backgroundColor
    }
}
