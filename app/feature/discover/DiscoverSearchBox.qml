import QtQuick
import App.common

// The search entry at the top of the columns list: a rounded box with the search icon and the hint.
Item {
    id: root
    objectName: "discoverSearchBox"

    signal tapped()

    width: parent ? parent.width : 0
    height: 32 + 20

    Rectangle {
        id: box
        x: 14
        y: 10
        width: root.width - 28
        height: 32
        radius: 16
        color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
        opacity: tap.pressed ? 0.65 : 1

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 6
            Image {
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                sourceSize: Qt.size(36, 36)
                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_search_night.svg"
                                              : "qrc:/qt/qml/App/assets/images/icon_sousuofax_normalian.svg"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "请输入要搜索的关键词"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#FFA8B2BD")
            }
        }

        TapHandler {
            id: tap
            onTapped: root.tapped()
        }
    }
}
