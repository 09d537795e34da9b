import QtQuick
import App

// A feed title or text: at most three lines with an ellipsis, grey once the item was read.
Text {
    property bool read: false

    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    maximumLineCount: 3
    elide: Text.ElideRight
    font.pixelSize: FeedCommonStyle.fontSize
    font.weight: Font.Normal
    lineHeight: FeedCommonStyle.lineHeight
    color: FeedCommonStyle.color(read)
}
