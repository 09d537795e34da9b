import QtQuick
import App.common
import App.feature

// The end card of the stack: nothing more today, and a pill that points at the discover tab (a
// tap anywhere on the card goes there).
Item {
    id: root
    readonly property real factor: RecommendCardLayout.emptyCardFactor(height)

    Column {
        anchors.centerIn: parent
        width: root.width
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.ceil(299 * root.factor)
            height: Math.ceil(242 * root.factor)
            source: "qrc:/qt/qml/App/assets/images/img_wudingyue_normal.svg"
            sourceSize: Qt.size(width * 2, height * 2)
        }
        Item { width: 1; height: Math.ceil(12 * root.factor) }
        Text {
            x: 20
            width: root.width - 40
            horizontalAlignment: Text.AlignHCenter
            text: "没有啦~\n去鱼塘Lumo更多"
            textFormat: Text.PlainText
            color: Colors.colorsTheme("#242A32")
            font.pixelSize: 24
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: Math.ceil(50 * root.factor) }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 148
            height: 36
            radius: 20
            color: "black"
            Text {
                anchors.centerIn: parent
                text: "去鱼塘"
                color: "white"
                font.pixelSize: 16
            }
        }
    }
}
