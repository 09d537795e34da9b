import QtQuick
import App

// The route "WindowsWebViewPageRouter": the same page as "WebViewPageRouter" on this build.
QZWebViewPage {
    objectName: "windowsWebViewPage"
}
