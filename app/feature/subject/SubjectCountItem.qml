import QtQuick

// One count of the interest-topic header: the number over its label.
Column {
    property string count: ""
    property string label: ""

    Text {
        height: 25
        text: parent.count
        textFormat: Text.PlainText
        color: "#FFFFFF"
        font.pixelSize: 18
        verticalAlignment: Text.AlignVCenter
    }
    Text {
        height: 21
        text: parent.label
        textFormat: Text.PlainText
        color: "#FFFFFF"
        font.pixelSize: 12
        verticalAlignment: Text.AlignVCenter
    }
}
