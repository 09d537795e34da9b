import QtQuick

// The route "WindowsWebViewPageRouter": the same page as "WebViewPageRouter" on this build.
QZWebViewPage {
    objectName: "windowsWebViewPage"
}
