import QtQuick
import App.common
import App.common.widgets

// Template six: a fixed demonstration card of the developer pages (no data, no taps but the
// subscribe button's).
Rectangle {
    id: root
    objectName: "discoverTemplateSix"

    width: parent ? parent.width : 360
    height: 14 + 80 + 14 + box.height + 14
    radius: 12
    color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")

    Rectangle {
        id: picture
        x: 14
        y: 14
        width: 80
        height: 80
        radius: 12
        color: Colors.colorsTheme("#FFF2F3F4", "#FF2A2A30")
    }
    Column {
        anchors.left: picture.right
        anchors.leftMargin: 12
        anchors.right: subscribe.left
        anchors.rightMargin: 10
        y: 30
        spacing: 6
        Text {
            text: "互联网科技热门"
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.Medium
            color: Colors.colorsTheme("#FF242A32")
        }
        Text {
            text: "每天早上的精神食粮！"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Colors.colorsTheme("#FFA8B2BD")
        }
    }

    // Bound to an empty topic: logged in, a press reports its click and changes nothing.
    SubscribeBtn {
        id: subscribe
        objectName: "discoverTemplateSixSubscribe"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: picture.verticalCenter
        page: TrackPage.TrackPage.discovery
    }

    Rectangle {
        id: box
        x: 14
        y: 14 + 80 + 14
        width: root.width - 28
        height: sample.implicitHeight + 20
        radius: 8
        color: Colors.colorsTheme("#FFF2F3F4", "#FF2A2A30")
        Text {
            id: sample
            x: 10
            y: 10
            width: parent.width - 20
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: "#FF646B72"
            // The tag picture sits inline before the sample text.
            text: "<img src=\"" + (AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/img_as_normal_night.svg"
                                                          : "qrc:/qt/qml/App/assets/images/img_as_normal.svg")
                  + "\" width=\"52\" height=\"15\"> " + "最多50字全部展示完".repeat(8)
        }
    }
}
