pragma ComponentBehavior: Bound
import QtQuick
import App.common
import App.feature

// The content of the login sheet: the phone pane, over which the code pane or the binding pane
// slides. `sheetRef` is the sheet that holds it (closeWith(value) / close()).
Item {
    id: root
    property bool needBindingPhone: false
    property var sheetRef: null
    readonly property real paneHeight: Math.max(480, (sheetRef && sheetRef.parent ? sheetRef.parent.height : 700)
                                                 - 44 - AppScreenMedia.safaTop - AppScreenMedia.safaBottom)
    readonly property alias sheetState: loginState
    readonly property alias paneStack: stack

    objectName: "loginView"
    width: parent ? parent.width : 360
    height: paneHeight

    function closeSheet(result) {
        if (!sheetRef)
            return
        if (result === undefined)
            sheetRef.close()
        else
            sheetRef.closeWith(result)
    }

    LoginViewState {
        id: loginState
        needBindingPhone: root.needBindingPhone
        onVerifyPaneRequested: (phone, countdown) => stack.push(verifyComponent, {
            mobile: phone, timeCount: Math.min(countdown, 60), width: root.width, height: root.paneHeight })
        onSignedIn: root.loginSuccessCompletion()
    }

    // After a platform sign-in: bind a number first when the caller asked for one.
    function loginSuccessCompletion() {
        if (loginState.needsBindingAfterLogin())
            stack.push(bindingComponent, { width: root.width, height: root.paneHeight })
        else
            closeSheet(true)
    }

    MouseArea {
        // A tap outside the controls takes the keyboard away.
        anchors.fill: parent
        onPressed: (mouse) => { root.forceActiveFocus(); mouse.accepted = false }
    }

    LoginStack {
        id: stack
        anchors.fill: parent
        LoginPhonePane {
            width: root.width
            height: root.paneHeight
            viewState: loginState
            onCloseRequested: root.closeSheet(undefined)
        }
    }

    Component {
        id: verifyComponent
        VerifyPage {
            onBackRequested: stack.pop()
            onCloseRequested: root.closeSheet(undefined)
            onLoginSucceeded: root.closeSheet(true)
        }
    }
    Component {
        id: bindingComponent
        BindingPhoneWidget {
            sheetRef: root.sheetRef
            inLoginSheet: true
        }
    }

    Component.onCompleted: loginState.querySignInSupport()
}
