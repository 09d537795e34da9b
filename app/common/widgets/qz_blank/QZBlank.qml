import QtQuick
import App.common
import App.common.widgets

// Shown in place of a page's content when there is nothing to show: no network, no data, or
// the first load still running. The button can switch the view to loading and asks the page to
// retry through `btnClick(status)`. The loading lasts while the retry's requests are under way
// (see QZBlankState): then the view shows the page's `status` again, changed or not, so a retry
// that failed again brings the error and its button back without the page doing anything.
// `rebuild()` shows the page's status at once.
Rectangle {
    id: root
    property int status: BlankStatus.NoNetworkError
    property string title: ""
    property string noDataImage: "images/img_wushuju_normal.svg"
    property string buttonText: "点击重试"
    property bool showButton: false
    property bool showLoadingWhenBtnClick: true
    property var bgColor: undefined
    // A fixed height centres the content; without one the content sits 50 above the centre.
    property bool fixedHeight: false
    signal btnClick(int status)

    function rebuild() { state.setStatus(root.status) }

    color: bgColor !== undefined ? bgColor : Colors.backGround
    implicitWidth: content.implicitWidth + 108
    implicitHeight: content.implicitHeight + (fixedHeight ? 0 : 100)

    QZBlankState {
        id: state
        title: root.title
        noDataImage: root.noDataImage
        showButton: root.showButton
        showLoadingWhenBtnClick: root.showLoadingWhenBtnClick
        Component.onCompleted: setStatus(root.status)
    }
    onStatusChanged: state.setStatus(status)

    Item {
        anchors.fill: parent
        anchors.leftMargin: 54
        anchors.rightMargin: 54
        anchors.bottomMargin: root.fixedHeight ? 0 : 100

        Column {
            id: content
            anchors.centerIn: parent
            Image {
                objectName: "blankImage"
                visible: state.imageVisible
                anchors.horizontalCenter: parent.horizontalCenter
                source: state.imageSource
                width: 160
                height: 120
                sourceSize: Qt.size(320, 240)
            }
            Item { visible: state.imageVisible && state.textVisible; width: 1; height: 29 }
            Text {
                objectName: "blankText"
                visible: state.textVisible
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                text: state.text
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.colorsTheme("#646B72")
            }
            Item { visible: state.buttonVisible; width: 1; height: 24 }
            QZBaseButton {
                objectName: "blankButton"
                visible: state.buttonVisible
                anchors.horizontalCenter: parent.horizontalCenter
                type: BaseButtonType.Btn_2
                text: root.buttonText
                action: function () { root.btnClick(state.tapButton()) }
            }
            LoadingWidget {
                objectName: "blankLoading"
                visible: state.loadingVisible
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20
                height: 20
            }
        }
    }
}
