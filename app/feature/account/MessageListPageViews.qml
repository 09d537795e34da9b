import QtQuick
import App.common.widgets

// The message list's loading and blank views, written outside the page's file: the list builds
// them with a loader, and Qt 6.4 builds nothing a loader asks of a file whose components are bound
// to it, as the page's are (its rows call its view model). The list hands them the page.
QtObject {
    readonly property Component loading: Component {
        Item {
            LoadingWidget {
                objectName: "messageLoading"
                anchors.centerIn: parent
                width: 20
                height: 20
            }
        }
    }
    readonly property Component noData: Component {
        QZBlank {
            objectName: "messageEmpty"
            status: BlankStatus.NoDataError
            title: "暂无消息通知"
        }
    }
    readonly property Component noNetwork: Component {
        QZBlank {
            id: failed
            property var page: null
            objectName: "messageNoNetwork"
            status: BlankStatus.NoNetworkError
            title: "暂无消息通知"
            showButton: true
            onBtnClick: if (page) page.viewModel.startRefresh()
        }
    }
}
