pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The discover top bar: the search icon (fading in as the columns scroll), the three tab labels
// centred in the rest of the width. Each label grows, turns bold, changes colour and draws its mark
// with its selection intensity, continuously with the pager's position or a tap's progress.
Item {
    id: root

    property var titles: []
    property int selectedType: 0
    property real position: 0
    property bool changing: false
    property int changeIndex: 0
    property int changePrevious: 0
    property color selectedColor: Colors.colorsTheme("#FF242A32")
    property color unselectedColor: Colors.colorsTheme("#FFA8B2BD")
    readonly property alias barState: tabbarState

    signal tapped(int index)
    signal searchRequested(int trackPage)

    implicitHeight: 44

    DiscoverTabbarState {
        id: tabbarState
        onSearchRequested: trackPage => root.searchRequested(trackPage)
    }

    TapBack {
        id: searchCell
        objectName: "discoverSearchIcon"
        width: 48
        height: root.height
        pressedOpacity: 0.65
        opacity: tabbarState.searchAlpha
        onTap: tabbarState.tapSearch(root.selectedType)

        Item {
            width: 48
            height: root.height
            Image {
                anchors.centerIn: parent
                width: 24
                height: 24
                sourceSize: Qt.size(48, 48)
                source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/ic_search_night.svg"
                                              : "qrc:/qt/qml/App/assets/images/icon_sousuofax_normalian.svg"
            }
        }
    }

    Item {
        anchors.left: searchCell.right
        anchors.right: parent.right
        anchors.rightMargin: 48
        height: root.height
        visible: root.titles.length > 0

        Row {
            anchors.centerIn: parent
            height: parent.height

            Repeater {
                model: root.titles
                delegate: DiscoverTab {
                    required property int index
                    required property string modelData
                    text: modelData
                    height: root.height
                    intensity: tabbarState.intensity(index, root.position, root.changeIndex, root.changePrevious,
                                                  root.changing, root.titles.length)
                    barState: tabbarState
                    selectedColor: root.selectedColor
                    unselectedColor: root.unselectedColor
                    accessibleText: modelData + "，第" + (index + 1) + "个标签，共" + root.titles.length + "个"
                    selected: index === root.selectedType
                    onTapped: root.tapped(index)
                }
            }
        }
    }
}
