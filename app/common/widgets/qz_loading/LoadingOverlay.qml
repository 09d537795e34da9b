import QtQuick
import App.common.widgets

// The loading overlay entry: its indicator centred above every page.
Item {
    id: root
    property int kind: QZLoading.Spinner

    anchors.fill: parent
    z: 1999999
    // It holds nothing back: a dialogue or sheet under it keeps its wheel (a modal one drops a wheel
    // event whose top item lies outside it).
    enabled: false

    Loader {
        anchors.centerIn: parent
        sourceComponent: root.kind === QZLoading.Number ? numberBox : spinner
    }
    Component {
        id: spinner
        LoadingWidget { width: 20; height: 20 }
    }
    Component {
        id: numberBox
        NumberLoadingWidget { }
    }
}
