import QtQuick
import App.common
import App.common.widgets
import App.feature

// The me tab: the user's header (avatar and nickname, or the invitation to log in), the theme
// button and the two groups of rows leading to the personal pages.
Rectangle {
    id: root
    objectName: "mePage"
    // A faint grey lets the white cards of rows stand out in the light theme.
    color: Colors.colorsTheme("#F5F6F8", "#0B0B0D")

    // The unread-message count of the "消息" row; MessageManager announces every change.
    property int unreadCount: MessageManager.unreadCount
    readonly property alias pageState: meState

    QZMePageState {
        id: meState
        unreadCount: root.unreadCount
        onRouteRequested: name => Navigation.pushNamed(name)
        onUserExperienceRequested: Navigation.openFixedPage(Navigation.UserExperience)
    }

    function openThemeSheet() {
        HalfScreen.showView(themeSheet, root, {
            // The sheet's own colour follows the theme while it is open.
            leftPadding: 0, rightPadding: 0, routeSettings: "bottomThemeModeDialog"
        })
    }

    Component {
        id: themeSheet
        BottomThemeModeDialog { }
    }

    Flickable {
        id: flick
        objectName: "meFlickable"
        anchors.fill: parent
        contentHeight: Math.max(height + 1, content.y + content.height)
        boundsBehavior: Flickable.DragAndOvershootBounds

        Column {
            id: content
            x: 15
            y: 10 + AppScreenMedia.safaTop
            width: flick.width - 30

            Item {
                width: parent.width
                height: 25
                TapBack {
                    objectName: "meThemeButton"
                    anchors.right: parent.right
                    width: 25; height: 25
                    type: TapBackType.Opacity
                    onTap: root.openThemeSheet()
                    Image {
                        width: 25; height: 25
                        source: AppScreenMedia.isDark ? "qrc:/qt/qml/App/assets/images/btn_sun_night.svg"
                                                      : "qrc:/qt/qml/App/assets/images/btn_moon_normal.svg"
                        sourceSize: Qt.size(50, 50)
                    }
                }
            }

            Item {
                id: header
                objectName: "meHeader"
                width: parent.width
                height: headerColumn.height + 30

                MouseArea {
                    // The header as a whole is the login entry.
                    objectName: "meHeaderTap"
                    anchors.fill: parent
                    cursorShape: meState.loggedIn ? Qt.ArrowCursor : Qt.PointingHandCursor
                    onClicked: meState.showLoginDialog(root)
                }

                Column {
                    id: headerColumn
                    y: 5
                    width: parent.width
                    spacing: 12

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 68; height: 68

                        QZCircleImageView {
                            // A new address replaces the image.
                            anchors.fill: parent
                            visible: meState.loggedIn
                            radius: 34
                            url: meState.avatar
                        }
                        Item {
                            anchors.fill: parent
                            visible: !meState.loggedIn
                            opacity: 0.6
                            // The white disc's shadow, 4 below it.
                            RoundedGlow {
                                anchors.fill: loggedOutAvatar
                                anchors.topMargin: 4
                                anchors.bottomMargin: -4
                                glowRadius: 5
                                cornerRadius: 34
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
                            text: SmallText.fitLines(meState.loggedIn ? meState.nickname : "立即登录", maximumLineCount)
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
            }

            SelectionForItemsWidget {
                objectName: "meFirstGroup"
                width: parent.width
                items: meState.firstGroup
                onTapped: key => meState.tapItem(key, root)
            }
            Item { width: 1; height: 14 }
            SelectionForItemsWidget {
                objectName: "meSecondGroup"
                width: parent.width
                items: meState.secondGroup
                onTapped: key => meState.tapItem(key, root)
            }
            Item { width: 1; height: 30 }
        }
    }

    // Test builds only: the way to the developer page.
    Rectangle {
        objectName: "meDeveloperButton"
        visible: TestPagesEntry.available
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        width: 112
        height: 40
        radius: 20
        color: "#8D65FF"
        Text {
            anchors.centerIn: parent
            text: "开发者页面"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: "#FFFFFF"
        }
        MouseArea { anchors.fill: parent; onClicked: Navigation.push(Navigation.TestPage) }
    }
}
