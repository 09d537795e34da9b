import QtQuick
import App.common
import App.common.widgets
import App.feature

// The topic page's top bar: transparent over the header, then an opaque bar with the title and a
// compact subscribe button as the list scrolls up. Back, the long image of an event topic, share
// (phone builds only) and, for the topic's creator, "管理".
Item {
    id: root
    objectName: "subjectAppBar"

    property SubjectDetailPageState pageState: null
    property string title: ""
    signal backTapped()
    signal manageTapped()
    signal longImageTapped()
    signal shareTapped()

    readonly property alias barState: barModel
    readonly property bool dark: AppScreenMedia.isDark
    // Over the picture, while the bar's fill lets it show, the icons are white.
    readonly property bool overPicture: barModel.immerse && barModel.alpha < 0.5
    readonly property bool lightIcons: overPicture || dark

    height: (pageState ? pageState.topInset : 0) + 44

    SubjectAppBarState {
        id: barModel
        headerVM: root.pageState ? root.pageState.actionVM : null
        topInset: root.pageState ? root.pageState.topInset : 0
        headerHeight: root.pageState ? root.pageState.profileHeight : 0
        immerseHeight: root.pageState ? root.pageState.immerseHeight : 138
        scrollValue: root.pageState ? root.pageState.scrollValue : 0
        headerTitleBottom: root.pageState ? root.pageState.headerTitleBottom : 0
    }

    Rectangle {
        objectName: "subjectAppBarFill"
        anchors.fill: parent
        color: Colors.colorsTheme("#FFFFFFFF")
        opacity: barModel.alpha
    }
    // A tap on the bar itself scrolls to the top on phones only; it still keeps taps off the list.
    MouseArea { anchors.fill: parent }

    Item {
        x: 14
        width: parent.width - 28
        height: 29
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8

        Row {
            id: left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            width: parent.width - right.width - 10

            AppBarIcon {
                objectName: "subjectBackButton"
                source: root.lightIcons ? "qrc:/qt/qml/App/assets/images/ic_back_white_normal.svg"
                                        : "qrc:/qt/qml/App/assets/images/ic_back_normal.svg"
                onTapped: root.backTapped()
            }
            Text {
                objectName: "subjectAppBarTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, left.width - 23 - 8 - (compact.visible ? compact.width + 8 : 0))
                text: SmallText.fitLines(root.title, maximumLineCount)
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.dark ? "#D0D3D6" : "#000000"
                opacity: barModel.titleOpacity
            }
            QZButton {
                id: compact
                objectName: "subjectCompactSubscribe"
                readonly property bool subscribedLook: root.pageState !== null && root.pageState.actionVM.isSubscribed
                visible: barModel.showCompactSubscribe
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 22
                radius: 11
                color: subscribedLook ? Colors.colorsTheme("#FFF2F3F4", "#FF2A2A30")
                                      : Colors.colorsTheme("#FF242A32", "#FF3A3A42")
                action: () => barModel.tapCompactSubscribe(root)
                Text {
                    anchors.centerIn: parent
                    text: compact.subscribedLook ? "已订阅" : "订阅"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: compact.subscribedLook ? Colors.colorsTheme("#FFA8B2BD", "#FF7D8791") : "#FFFFFF"
                }
            }
        }

        Row {
            id: right
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 20

            Item {
                objectName: "subjectLongImageButton"
                visible: root.pageState !== null && root.pageState.vm.isEvent
                anchors.verticalCenter: parent.verticalCenter
                width: longImageRow.width
                height: longImageRow.height
                opacity: root.dark && !barModel.immerse ? 0.7 : 1
                Row {
                    id: longImageRow
                    spacing: 4
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 22
                        height: 23
                        sourceSize: Qt.size(44, 46)
                        source: root.lightIcons ? "qrc:/qt/qml/App/assets/images/ic_picture_white_normal.svg"
                                                : "qrc:/qt/qml/App/assets/images/ic_picture_blk_normal.svg"
                    }
                    Text {
                        visible: root.overPicture
                        anchors.verticalCenter: parent.verticalCenter
                        text: "生成长图"
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: "#FFFFFF"
                    }
                }
                // An area that takes the press, not a pointer handler: in Qt 6.4 a handler's tap
                // stops the items under it (the bar's own area) but not the handlers of the list
                // row under the bar, which then opens too.
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.longImageTapped()
                }
            }

            Image {
                objectName: "subjectShareButton"
                visible: root.pageState !== null && root.pageState.showShareButton
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 23
                sourceSize: Qt.size(44, 46)
                opacity: root.dark && !barModel.immerse ? 0.7 : 1
                source: root.lightIcons ? "qrc:/qt/qml/App/assets/images/ic_share_white_normal.svg"
                                        : "qrc:/qt/qml/App/assets/images/ic_share_normal.svg"
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.shareTapped()
                }
            }

            // White over the picture and the dark bar, dark once the light bar has turned white.
            QZButton {
                id: manage
                objectName: "subjectManageButton"
                readonly property color ink: root.lightIcons ? "#FFFFFF" : "#242A32"
                visible: barModel.showManage
                width: 56
                height: 26
                radius: 14
                borderColor: ink
                borderWidth: 1
                action: () => root.manageTapped()
                Text {
                    anchors.centerIn: parent
                    text: "管理"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: manage.ink
                }
            }
        }
    }
}
