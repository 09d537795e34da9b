pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The manager page's header over its tab bar, on one diagonal gradient: the topic's icon with its
// review badge, title and creator, the edit entry where editing is offered, and the description;
// then the two tab buttons.
Item {
    id: root
    objectName: "subjectManagerHeader"

    property SubjectManagerVM vm: null
    property SubjectManagerPageState pageState: null
    signal editTapped()
    signal tabTapped(int index)

    readonly property bool dark: AppScreenMedia.isDark

    width: parent ? parent.width : 375
    height: pageState ? pageState.headerAndTabHeight : 238

    // The diagonal gradient: a horizontal one turned to run from the top left to the bottom right.
    Item {
        anchors.fill: parent
        clip: true
        readonly property real diagonal: Math.sqrt(width * width + height * height)
        Rectangle {
            anchors.centerIn: parent
            width: parent.diagonal
            height: parent.diagonal
            rotation: Math.atan2(parent.height, parent.width) * 180 / Math.PI
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.25; color: root.dark ? "#4B395B" : "#F8F4FF" }
                GradientStop { position: 1.0; color: root.dark ? "#293452" : "#F0F5FF" }
            }
        }
    }

    Item {
        id: info
        x: 20
        y: (root.pageState ? root.pageState.appBarHeight : 44) + 16
        width: root.width - 40
        height: (root.pageState ? root.pageState.headerHeight : 190) - y

        Row {
            id: topRow
            width: parent.width
            height: 66
            spacing: 12

            Item {
                width: 58
                height: 66
                Rectangle {
                    objectName: "subjectManagerIcon"
                    width: 58
                    height: 58
                    radius: 22
                    color: "#F2F3F4"
                    border.width: 0.5
                    border.color: "#E5E5E5"
                    clip: true
                    QZNetworkImage {
                        anchors.fill: parent
                        anchors.margins: 0.5
                        url: root.vm ? root.vm.icon : ""
                        fillMode: Image.PreserveAspectCrop
                        sourceSize: Qt.size(116, 116)
                    }
                }
                Rectangle {
                    objectName: "subjectManagerBadge"
                    visible: root.vm !== null && root.vm.checkText.length > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 58 - height / 2 - 2
                    width: badgeText.implicitWidth + 10
                    height: 16
                    radius: 8
                    color: root.vm && root.vm.checkFailed ? "#F2584E" : "#8D65FF"
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: root.vm ? root.vm.checkText : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        color: "#FFFFFF"
                    }
                }
            }

            Column {
                width: topRow.width - 58 - 12 - (edit.visible ? edit.width + 12 : 0)
                height: 60
                anchors.verticalCenter: undefined
                y: (58 - 60) / 2 + 1
                spacing: 4
                topPadding: 8
                Text {
                    objectName: "subjectManagerTitle"
                    width: parent.width
                    text: SmallText.fitLines(root.vm ? root.vm.title : "", maximumLineCount)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 14
                    font.bold: true
                    color: Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
                }
                Text {
                    objectName: "subjectManagerCreator"
                    width: parent.width
                    text: SmallText.fitLines("创建者：" + (root.vm ? root.vm.creatorName : ""), maximumLineCount)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 14
                    color: Colors.colorsTheme("#FF646B72", "#FF919399")
                }
            }

            Item {
                id: edit
                visible: root.vm !== null && root.vm.canEdit
                width: 64
                height: 60
                Row {
                    anchors.centerIn: parent
                    Text {
                        text: "修改信息"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: Colors.colorsTheme("#FF646B72", "#FF919399")
                    }
                    Image {
                        width: 12
                        height: 12
                        source: "qrc:/qt/qml/App/assets/images/ic_more_gray_small_normal.svg"
                        sourceSize: Qt.size(24, 24)
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.editTapped()
                }
            }
        }

        Text {
            objectName: "subjectManagerDescription"
            anchors.top: topRow.bottom
            anchors.topMargin: 8
            width: parent.width
            text: SmallText.fitLines(root.vm && root.vm.description.length > 0 ? "简介：" + root.vm.description : "", maximumLineCount)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            font.pixelSize: 12
            color: "#646B72"
        }
    }

    // The tab bar: a panel with rounded top corners over the gradient.
    Item {
        id: tabBar
        objectName: "subjectManagerTabBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 48

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: -0.5
            radius: 12
            color: Qt.rgba(0, 0, 0, 0.05)
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 12
                color: parent.color
            }
        }

        Row {
            x: 6
            Repeater {
                model: ["账号自动同步", "手动添加内容"]
                Item {
                    id: tab
                    required property int index
                    required property string modelData
                    objectName: "subjectManagerTab" + index
                    readonly property bool current: root.pageState !== null && root.pageState.currentTab === index
                    width: 103
                    height: 43
                    Text {
                        anchors.centerIn: parent
                        text: tab.modelData
                        textFormat: Text.PlainText
                        font.pixelSize: tab.current ? 16 : 14
                        font.weight: tab.current ? Font.Medium : Font.Normal
                        color: tab.current ? Colors.colorsTheme("#FF000000", "#FFFFFFFF") : "#A8B2BD"
                    }
                    Rectangle {
                        visible: tab.current
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        width: 30
                        height: 3
                        radius: 1.5
                        color: "#8E65FF"
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.tabTapped(tab.index)
                    }
                }
            }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Colors.colorsTheme("#FFF2F3F4", "#FF57575D")
        }
    }
}
