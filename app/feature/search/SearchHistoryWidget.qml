pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The recent searches: the "最近搜索" row with its delete icon (only while there are any; a tap on
// the row clears them) and one chip per search, newest first, flowing over as many lines as needed.
Flickable {
    id: root
    objectName: "searchHistory"
    property SearchViewModel viewModel
    signal chipTapped(string text)

    // Read again from the preferences on every notification of the view model.
    readonly property var entries: {
        if (!viewModel)
            return []
        viewModel.searchText; viewModel.pageStyle; viewModel.isLoading
        viewModel.getHistoryList()
        return viewModel.historyList
    }

    contentHeight: column.height + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 14

        Item {
            id: titleRow
            objectName: "searchHistoryTitle"
            visible: root.entries.length > 0
            width: parent.width
            height: 26
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "最近搜索"
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Colors.colorsTheme("#242A32", "#E6E8EB")
            }
            Image {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                sourceSize: Qt.size(40, 40)
                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_shanchu_night.svg"
                                              : "qrc:/qt/qml/App/assets/images/ic_shanchu_normal.svg"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.viewModel.clearHistoryNow()
            }
        }

        Flow {
            width: parent.width
            spacing: 10
            Repeater {
                model: root.entries
                delegate: Rectangle {
                    id: chip
                    objectName: "searchHistoryChip"
                    required property string modelData
                    height: 26
                    radius: 13
                    width: Math.min(label.implicitWidth + 24, column.width)
                    color: Colors.colorsTheme("#F2F3F4", "#1C1D21")
                    Text {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        width: parent.width - 24
                        text: SmallText.fitLines(chip.modelData, maximumLineCount)
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Colors.colorsTheme("#646B72", "#A8B2BD")
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.chipTapped(chip.modelData)
                    }
                }
            }
        }
    }
}
