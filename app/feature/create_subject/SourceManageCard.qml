import QtQuick
import App.common
import App.common.widgets
import App.feature

// One content source: its platform, icon and state, turning while its link check runs, with a
// delete button (a failed check deletes at once, anything else asks first).
Rectangle {
    id: root
    objectName: "sourceManageCard"

    property sourceManageCardView source
    property real turn: 0
    readonly property int status: source.status
    readonly property bool checking: status === 0
    readonly property bool dark: AppScreenMedia.isDark

    signal deleteTapped()

    radius: 10
    color: dark ? "#212126" : "#FFFFFF"

    NumberAnimation on turn {
        running: root.checking && root.visible
        from: 0
        to: 1
        duration: 1000
        loops: Animation.Infinite
    }

    Item {
        id: picture
        width: parent.width
        height: 139
        // Rounded top corners only: the lower corners fall outside the clip.
        Item {
            anchors.fill: parent
            clip: true
            Rectangle {
                width: parent.width
                height: parent.height + 10
                radius: 10
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: root.dark ? "#4B395B" : "#F1F2FF" }
                    GradientStop { position: 1; color: root.dark ? "#293452" : "#FFF9F7" }
                }
            }
        }
        Item {
            visible: root.checking
            anchors.fill: parent
            clip: true
            z: 2
            Rectangle {
                width: parent.width
                height: parent.height + 10
                radius: 10
                color: root.dark ? Qt.rgba(0.76, 0.77, 0.80, 0.4) : Qt.rgba(0, 0, 0, 0.4)
            }
        }
        Rectangle {
            objectName: "sourceManagePlatform"
            visible: root.source.platformName.length > 0
            x: 0
            y: 0
            height: 24
            width: platformText.implicitWidth + 16
            radius: 10
            color: root.dark ? "#33FFFFFF" : "#B3FFFFFF"
            Text {
                id: platformText
                anchors.centerIn: parent
                text: SmallText.fitLines(root.source.platformName, maximumLineCount)
                textFormat: Text.PlainText
                maximumLineCount: 1
                font.pixelSize: 12
                color: "#888888"
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 74
            height: 74
            radius: 37
            color: "#FFFFFF"
            QZCircleImageView {
                anchors.centerIn: parent
                width: 70
                height: 70
                radius: 35
                url: root.source.icon
                visible: url.length > 0
            }
            Image {
                anchors.centerIn: parent
                visible: root.source.icon.length === 0
                width: 70
                height: 70
                sourceSize: Qt.size(140, 140)
                source: "qrc:/qt/qml/App/assets/images/img_defaultavatar_mormal.svg"
            }
        }
        Image {
            objectName: "sourceManageLoading"
            visible: root.checking
            z: 3
            anchors.centerIn: parent
            width: 28
            height: 28
            sourceSize: Qt.size(56, 56)
            rotation: root.turn * 360
            source: root.dark ? "qrc:/qt/qml/App/assets/images/ic_loading_white_night.svg"
                              : "qrc:/qt/qml/App/assets/images/ic_loading_white_normal.svg"
        }
        Item {
            objectName: "sourceManageDelete"
            z: 4
            anchors.right: parent.right
            anchors.top: parent.top
            width: 30
            height: 30
            Image {
                anchors.centerIn: parent
                width: 10
                height: 10
                sourceSize: Qt.size(20, 20)
                source: root.checking ? "qrc:/qt/qml/App/assets/images/ic_delete_detection_normal.svg"
                                      : "qrc:/qt/qml/App/assets/images/ic_delete_gray_normal.svg"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.deleteTapped()
            }
        }
    }
    Text {
        objectName: "sourceManageContent"
        anchors.top: picture.bottom
        anchors.topMargin: 8
        x: 10
        width: parent.width - 20
        horizontalAlignment: Text.AlignHCenter
        text: SmallText.fitLines(root.source.content, maximumLineCount)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 14
        color: root.source.isError ? "#E84536" : Colors.colorsTheme("#FF242A32", "#FFC2C5CD")
    }
}
