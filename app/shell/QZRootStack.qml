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

    // The style's slides, as plain animations of x. Qt Quick 6.4's XAnimator makes its page's
    // scene-graph node when it syncs, also for a page that has already left the window (one popped
    // while its slide was still to start or to end, which a slow frame makes likely), and nothing
    // frees that node: the leak check reports it. An animation of the property keeps no node.
    readonly property real slide: mirrored ? -width : width
    // How long a page slides, and a fading route fades. The scene tests lengthen them to see the
    // frames on the way even where the build draws slowly.
    property int slideDuration: 400
    property int fadeDuration: 300
    // A fading route (the picture viewer) fades in over the page under it and out again, and that
    // page stays where it is meanwhile. The navigator sets this before each push and pop from the
    // route that comes or goes.
    property bool fades: false

    // The navigator pushes a fading route here: at once, the page fading in by itself over the page
    // under it, which stays drawn until the fade has ended (never a frame of the bare window). The
    // stack does not move meanwhile, so the page takes a tap or a key from its first frame and
    // whatever closes it pops it at any moment; it then fades out from where its fade-in was.
    function pushFading(item) {
        const under = currentItem
        selfFade.complete()
        if (under)
            under.StackView.visible = true
        selfFade.under = under
        selfFade.target = item
        const pushed = push(item, StackView.Immediate)
        selfFade.start()
        return pushed
    }
    NumberAnimation {
        id: selfFade
        property Item under: null
        property: "opacity"
        from: 0
        to: 1
        duration: rootStack.fadeDuration
        // Finished, or stopped by a pop: the page under it goes back to the stack's rule (shown
        // while it is the current page).
        onStopped: {
            if (under)
                under.StackView.visible = undefined
            under = null
        }
    }
    onCurrentItemChanged: {
        if (selfFade.running && currentItem !== selfFade.target)
            selfFade.stop()
    }
    pushEnter: fades ? fadeIn : slideInFromRight
    pushExit: fades ? stayUnder : slideOutToLeft
    popEnter: fades ? stayUnder : slideInFromLeft
    popExit: fades ? fadeOut : slideOutToRight
    replaceEnter: Transition { QZPageSlide { duration: rootStack.slideDuration; from: rootStack.slide; to: 0 } }
    replaceExit: Transition { QZPageSlide { duration: rootStack.slideDuration; from: 0; to: -rootStack.slide } }

    readonly property Transition slideInFromRight: Transition { QZPageSlide { duration: rootStack.slideDuration; from: rootStack.slide; to: 0 } }
    readonly property Transition slideOutToLeft: Transition { QZPageSlide { duration: rootStack.slideDuration; from: 0; to: -rootStack.slide } }
    readonly property Transition slideInFromLeft: Transition { QZPageSlide { duration: rootStack.slideDuration; from: -rootStack.slide; to: 0 } }
    readonly property Transition slideOutToRight: Transition { QZPageSlide { duration: rootStack.slideDuration; from: 0; to: rootStack.slide } }
    readonly property Transition fadeIn: Transition { QZPageFade { duration: rootStack.fadeDuration; from: 0; to: 1 } }
    // Out from whatever its fade-in reached.
    readonly property Transition fadeOut: Transition { QZPageFade { duration: rootStack.fadeDuration; to: 0 } }
    readonly property Transition stayUnder: Transition {
        PropertyAction { property: "x"; value: 0 }
        PropertyAction { property: "opacity"; value: 1 }
    }

    component QZPageSlide: NumberAnimation {
        property: "x"
        easing.type: Easing.OutCubic
    }
    component QZPageFade: NumberAnimation {
        property: "opacity"
    }

    // Escape and the mouse's back button go back a page when no overlay is open (never from the
    // first page: a tab's root).
    QZBackHandler {
        pages: true
        enabled: rootStack.depth > 1
        onBack: QZNavigatorObserver.navigator.goBack()
    }
}
