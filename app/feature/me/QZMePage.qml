import QtQuick
import Qt5Compat.GraphicalEffects
import App

// The me tab: the user's header (avatar and nickname, or the invitation to log in).
Rectangle {
    id: root
    objectName: "mePage"
    color: Colors.backGroundColor()

    QZMePageState { id: meState }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height + 1, header.height + 40)
        boundsBehavior: Flickable.DragAndOvershootBounds

        Column {
            id: header
            objectName: "meHeader"
            y: 10 + AppScreenMedia.safaTop + 25
            width: parent.width
            spacing: 12

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 68; height: 68

                QZCircleImageView {
                    anchors.fill: parent
                    visible: meState.loggedIn
                    radius: 34
                    url: meState.avatar
                }
                Item {
                    anchors.fill: parent
                    visible: !meState.loggedIn
                    opacity: 0.6
                    DropShadow {
                        anchors.fill: loggedOutAvatar
                        source: loggedOutAvatar
                        verticalOffset: 4
                        radius: 5
                        spread: 0.1
                        color: "#1F000000"
                    }
                    Rectangle {
                        id: loggedOutAvatar
                        anchors.fill: parent
                        radius: 34
                        color: "#FFFFFF"
                        Image {
                            anchors.fill: parent
                            anchors.margins: 3
                            source: "qrc:/qt/qml/App/assets/images/ic_user_normal.svg"
                            sourceSize: Qt.size(124, 124)
                        }
                    }
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, header.width - 40)
                Text {
                    objectName: "meName"
                    width: Math.min(implicitWidth, header.width - 40 - (arrow.visible ? arrow.width : 0))
                    text: meState.loggedIn ? meState.nickname : "立即登录"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 24
                    font.bold: true
                    color: Colors.colorsTheme("#242A32")
                }
                Image {
                    id: arrow
                    visible: !meState.loggedIn
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22; height: 22
                    source: "qrc:/qt/qml/App/assets/images/ic_more_normal.svg"
                    sourceSize: Qt.size(44, 44)
                }
            }
        }
        MouseArea {
            // The header as a whole is the login entry.
            objectName: "meHeaderTap"
            x: header.x; y: header.y
            width: header.width; height: header.height
            cursorShape: meState.loggedIn ? Qt.ArrowCursor : Qt.PointingHandCursor
            onClicked: meState.showLoginDialog(root)
        }
    }
}
