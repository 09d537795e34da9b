import QtQuick
import App.common.widgets

// A feed title led by its tag images, each followed by a space; at most two lines, cut with an
// ellipsis. `tags`: FeedTagData values or maps with cover, width and height. The title text is
// escaped in C++; only the image markup is produced there.
Text {
    property var tags: []
    property string title: ""

    text: SmallText.spanTitle(tags || [], SmallText.fitLines(title, maximumLineCount))
    textFormat: Text.StyledText
    wrapMode: Text.WrapAnywhere
    maximumLineCount: 2
    elide: Text.ElideRight
}
