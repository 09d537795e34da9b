import QtQuick
import App.common.widgets

// The feedback dialogue's content: the three ids, each a button that copies it.
Column {
    id: root
    property string weChatId: ""
    property string weiboId: ""
    property string offiAccountId: ""
    signal copyRequested(string text)

    width: parent ? parent.width : 295
    bottomPadding: 25

    component IdButton: Column {
        id: block
        property string label: ""
        property string value: ""
        property string buttonName: ""
        signal copy(string value)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 5
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: block.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: "#999999"
        }
        QZButton {
            objectName: block.buttonName
            anchors.horizontalCenter: parent.horizontalCenter
            width: 108; height: 36
            color: "#F2EEFF"
            radius: 18
            action: () => block.copy(block.value)
            Text {
                width: 108; height: 36
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: SmallText.fitLines(block.value, 1)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 14
                color: "#8D65FF"
            }
        }
    }

    Item { width: 1; height: 25 }
    IdButton { label: "微信ID"; value: root.weChatId; buttonName: "feedbackWeChat"; onCopy: value => root.copyRequested(value) }
    Item { width: 1; height: 20 }
    IdButton { label: "微博ID"; value: root.weiboId; buttonName: "feedbackWeibo"; onCopy: value => root.copyRequested(value) }
    Item { width: 1; height: 20 }
    IdButton { label: "公众号ID"; value: root.offiAccountId; buttonName: "feedbackOffiAccount"; onCopy: value => root.copyRequested(value) }
    Item { width: 1; height: 20 }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "点击可复制"
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: "#BBBBBB"
    }
    Item { width: 1; height: 8 }
    Text {
        x: 20
        width: root.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "加入一群可爱的人聚集的用户群，一起来做一个特别的产品！"
        textFormat: Text.PlainText
        font.pixelSize: 16
        color: "#242A32"
    }
}
