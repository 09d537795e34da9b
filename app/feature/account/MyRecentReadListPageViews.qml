import QtQuick
import App.common.widgets
import App.feature

// The read history's rows and blank views, written outside the page's file: the page and its list
// build them with loaders, and Qt 6.4 builds nothing a loader asks of a file whose components are
// bound to it, as the page's are (its rows call its view model). The rows get their record from
// the page's row; the list hands the blank views the page.
QtObject {
    readonly property Component header: Component { RecentReadSectionHeader { } }
    readonly property Component cell: Component { CommonFeedCell { showTopic: true } }
    readonly property Component loading: Component {
        QZBlank {
            objectName: "recentReadLoading"
            status: BlankStatus.Loading
        }
    }
    readonly property Component noData: Component {
        QZBlank {
            objectName: "recentReadEmpty"
            status: BlankStatus.NoDataError
            noDataImage: "images/img_wuliulan_normal.svg"
            title: "你还没有留下任何足迹..."
        }
    }
    // A failed read of the history, a file on this device: the view model's text says what
    // happened (not the network's error view); the button reads the first page again.
    readonly property Component noNetwork: Component {
        QZBlank {
            id: failed
            property var page: null
            objectName: "recentReadFailed"
            status: BlankStatus.NoDataError
            noDataImage: "images/img_wushuju_normal.svg"
            title: failed.page ? failed.page.viewModel.failureText : ""
            showButton: true
            onBtnClick: if (failed.page) failed.page.retry()
        }
    }
}
