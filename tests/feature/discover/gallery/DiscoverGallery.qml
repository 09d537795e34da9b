import QtQuick
import App.common
import App.feature

// Templates six and seven, which only the developer pages show, one above the other.
Rectangle {
    width: 400
    height: column.height + 40
    color: Colors.backGroundColor()

    Column {
        id: column
        y: 20
        width: parent.width
        spacing: 20
        Item {
            width: parent.width
            height: six.height
            DiscoverTemplateSix {
                id: six
                x: 14
                width: parent.width - 28
            }
        }
        DiscoverTemplateSeven { width: parent.width }
    }
}
