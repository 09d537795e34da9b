pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.common.widgets
import App.feature

// The comment strip at the bottom of an event topic's timeline: a handle, the chat-room title and
// a small window of lines (the vote question first, then the latest comments) that rolls upward
// on its own. It only displays; the host takes its taps and drags where `drawsAt` says it draws.
Item {
    id: root
    objectName: "subjectAutoScrollComments"

    property ChatRoomHolder chatRoomData: null
    property bool stripExpanded: true
    readonly property SubjectAutoScrollCommentsState stripState: st
    readonly property color panelColor: Colors.colorsTheme("#FFFFFF", "#414147")

    function image(name) { return "qrc:/qt/qml/App/assets/images/" + name + ".svg" }
    // Whether the strip draws at `point` (its own coordinates): the band and the panel under it,
    // and the bump over the band. The rest of the handle is see-through, and what shows there (the
    // timeline's last row) takes its taps.
    function drawsAt(point: point): bool {
        if (point.x < 0 || point.x > width || point.y > height)
            return false
        if (point.y >= handle.y + band.y)
            return true
        const bumpPoint = bump.mapFromItem(root, point.x, point.y)
        return st.bumpCovers(bumpPoint.x, bumpPoint.y)
    }

    width: parent ? parent.width : 375
    height: 31 + panel.height

    SubjectAutoScrollCommentsState {
        id: st
        chatRoomData: root.chatRoomData
        stripExpanded: root.stripExpanded
        running: root.Shown.shown
    }
    Component.onDestruction: st.dispose()

    // The handle: a bump with the arrow, over a band with a soft upward shadow. Over the light
    // timeline the white bump shows by its outline and the arrow in the darker grey.
    Item {
        id: handle
        objectName: "stripHandle"
        width: root.width
        height: 31
        // A shade a little larger than the bump, under the band: its edge shows above the band.
        Image {
            visible: !AppScreenMedia.isDark
            anchors.horizontalCenter: parent.horizontalCenter
            y: 4.5
            width: 117
            height: 27
            sourceSize: Qt.size(234, 54)
            source: root.image("ic_semicircle_shadow")
        }
        Rectangle {
            id: band
            y: 19
            width: parent.width
            height: 12
            color: root.panelColor
            Rectangle {
                anchors.bottom: parent.top
                width: parent.width
                height: 6
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, AppScreenMedia.isDark ? 0.06 : 0.1) }
                }
            }
        }
        Image {
            id: bump
            objectName: "stripHandleBump"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            width: 113
            height: 25
            sourceSize: Qt.size(226, 50)
            source: root.image(AppScreenMedia.isDark ? "ic_semicircle_night" : "ic_semicircle_wide")
            Image {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 2
                width: 16
                height: 8
                sourceSize: Qt.size(32, 16)
                source: root.image(AppScreenMedia.isDark ? "ic_shouqi_night" : "ic_shouqi_normal")
            }
        }
    }

    Rectangle {
        id: panel
        y: 31
        width: root.width
        height: column.height + 20
        color: root.panelColor

        Column {
            id: column
            x: 20
            width: parent.width - 40
            spacing: 14

            Image {
                objectName: "chatRoomTitleImage"
                width: 97
                height: 30
                sourceSize: Qt.size(194, 60)
                source: root.image(AppScreenMedia.isDark ? "img_chatroom_night" : "img_chatroom_normal")
            }

            // No lines: the invitation to start chatting.
            Row {
                objectName: "stripEmptyLine"
                visible: st.count === 0
                width: parent.width
                height: visible ? 28 : 0
                spacing: 10
                Image {
                    width: 28
                    height: 28
                    sourceSize: Qt.size(56, 56)
                    source: root.image("img_pkuser_normal")
                }
                Rectangle {
                    width: parent.width - 38
                    height: 28
                    radius: 14
                    color: Colors.colorsTheme("#F9F9F9", Qt.rgba(0x57 / 255, 0x57 / 255, 0x5D / 255, 0.6))
                    Text {
                        x: 14
                        width: parent.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        text: "快来聊天吧..."
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: Colors.colorsTheme("#A8B2BD")
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }

            Item {
                id: window
                objectName: "stripWindow"
                visible: st.count > 0
                width: parent.width
                height: visible ? st.windowHeight : 0
                clip: true

                Column {
                    objectName: "stripColumn"
                    y: st.columnTop
                    width: parent.width
                    spacing: 14
                    Repeater {
                        model: st.column
                        delegate: SubjectAutoScrollLine {
                            required property var modelData
                            width: window.width
                            line: modelData
                        }
                    }
                }
            }
        }
    }
}
