import QtQuick
import App.common.widgets

// The subscription list's blank views, written outside the page's file: the list builds them with
// a loader, and Qt 6.4 builds nothing a loader asks of a file whose components are bound to it, as
// the page's are (its rows call its view model). The list hands them the page.
QtObject {
    readonly property Component noData: Component {
        QZBlank {
            objectName: "mySubscribeEmpty"
            status: BlankStatus.NoDataError
            noDataImage: "images/img_wudingyue_normal.svg"
            title: "你还没有订阅任何主题哦~"
            buttonText: "添加订阅"
            showButton: true
            showLoadingWhenBtnClick: false
            // The main tab page leaves every pushed page and shows the discover tab.
            onBtnClick: Navigation.openDiscover(0)
        }
    }
    readonly property Component noNetwork: Component {
        QZBlank {
            id: failed
            property var page: null
            objectName: "mySubscribeNoNetwork"
            status: BlankStatus.NoNetworkError
            showButton: true
            onBtnClick: if (page) page.retry()
        }
    }
}
