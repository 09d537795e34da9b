import QtQuick
import App.common.widgets

// The loading overlay entry: its indicator centred above every page.
Item {
    id: root
    property int kind: QZLoading.Spinner

    anchors.fill: parent
    z: 1999999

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
