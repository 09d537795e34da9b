import QtQuick
import App.common.widgets

// One line of link text; when it does not fit it is cut at the end and shows "..." in the same
// style. Style it through `font` and `color` like any Text.
Text {
    id: root

    property string fullText: ""

    // Without a width from the layout, the whole text is shown.
    text: width > 0 ? SmallText.linkElide(fullText, font, width) : fullText
    textFormat: Text.PlainText
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    elide: Text.ElideNone
    clip: true
}
