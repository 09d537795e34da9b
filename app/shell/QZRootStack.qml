import QtQuick
import QtQuick.Controls
import App.common.widgets
import App.shell

// The navigator's stack, with the page of route "/" as its first item. The root object builds it
// when a page is first pushed: Qt Quick Controls, which it needs, take a noticeable part of the
// start-up time and memory.
StackView {
    id: rootStack
    objectName: "rootStack"
    required property Item firstPage
    initialItem: firstPage
    // Every named route is pushed on this stack, and the observer reports its pages.
    Component.onCompleted: QZNavigatorObserver.attach(rootStack)

    // Escape and the mouse's back button go back a page when no overlay is open (never from the
    // first page: a tab's root).
    QZBackHandler {
        pages: true
        enabled: rootStack.depth > 1
        onBack: QZNavigatorObserver.navigator.goBack()
    }
}
