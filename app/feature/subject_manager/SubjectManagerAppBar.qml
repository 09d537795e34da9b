import QtQuick
import App.common
import App.feature

// The manager page's app bar: back, "主题管理" and "预览" (only for a topic that passed review),
// on a background that fades in as the header scrolls away.
Item {
    id: root
    objectName: "subjectManagerAppBar"

    property SubjectManagerPageState pageState: null
    property bool canPreview: false
    signal backTapped()
    signal previewTapped()

    readonly property bool dark: AppScreenMedia.isDark

    height: pageState ? pageState.appBarHeight : 44

    Rectangle {
        objectName: "subjectManagerAppBarFill"
        anchors.fill: parent
        color: Colors.colorsTheme("#FFFFFFFF", "#FF212126")
        opacity: root.pageState ? root.pageState.appBarOpacity : 0
    }
    // Keeps taps off the header and lists below.
    MouseArea { anchors.fill: parent }

    Item {
        x: 14
        width: parent.width - 28
        height: 29
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8

        Item {
            objectName: "subjectManagerBack"
            width: 23 + 50
            height: parent.height
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 23
                height: 23
                source: root.dark ? "qrc:/qt/qml/App/assets/images/ic_back_night.svg"
                                  : "qrc:/qt/qml/App/assets/images/ic_back_normal.svg"
                sourceSize: Qt.size(46, 46)
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.backTapped()
            }
        }

        Text {
            anchors.centerIn: parent
            width: parent.width - 2 * 80
            horizontalAlignment: Text.AlignHCenter
            text: "主题管理"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 20
            font.bold: true
            color: Colors.colorsTheme("#FF000000", "#FFC2C5CD")
        }

        Text {
            objectName: "subjectManagerPreview"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "预览"
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Colors.colorsTheme("#FF8F67FE", "#FF8E65FF")
            opacity: root.canPreview ? 1 : 0.4
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                enabled: root.canPreview
                onClicked: root.previewTapped()
            }
        }
    }
}
