import QtQuick
import QtTest
import App.common
import App.common.widgets
import App.feature

TestCase {
    id: tc
    name: "LoginSheet"
    width: 420
    height: 760
    visible: true
    when: windowShown

    QZMePageState { id: me }

    function sheetOf(route) { return route.entry }
    function child(route, name) { return findChild(sheetOf(route).contentItem, name) }
    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
    }
    function open(options) {
        var route = Navigation.showLogin(tc, options || {})
        verify(route)
        tryVerify(function () { return sheetOf(route).opened })
        waitForRendering(tc)
        return route
    }

    // Screens to look at, light and dark, in the test's working folder.
    function shoot(name) {
        waitForRendering(tc)
        for (var dark = 0; dark < 2; ++dark) {
            backend.setDark(dark === 1)
            waitForRendering(tc)
            var image = grabImage(tc)
            image.save(backend.shotPath(name + (dark ? "-dark" : "-light")))
        }
        backend.setDark(false)
    }

    function cleanup() {
        backend.logOut()
        tryVerify(function () { return !me.loggedIn })
    }

    function test_codeLoginClosesWithTrue() {
        var route = open({ eventPage: TrackPage.TrackPage.me })
        shoot("login-sheet")
        var field = child(route, "phoneField")
        mouseClick(field)
        typeText("1381234a5678")
        compare(field.text, "138 1234 5678")
        verify(child(route, "phoneClear").visible)
        mouseClick(child(route, "agreeItem"))
        mouseClick(child(route, "getCodeButton"))
        tryVerify(function () { return child(route, "verifyPage") !== null })
        var page = child(route, "verifyPage")
        tryCompare(page, "x", 0)
        compare(findChild(page, "sentTo").text, "验证码已发送至 13812345678")
        verify(findChild(page, "resendText").text.indexOf("秒后可重新获取验证码") > 0)
        var input = findChild(page, "codeInput")
        tryVerify(function () { return input.activeFocus })
        shoot("login-code-page")
        typeText("123456")
        tryVerify(function () { return route.done })
        compare(route.result, true)
        verify(me.loggedIn)
        compare(me.nickname, "读者5678")
    }

    // The sheet opens with the number field focused: the first keys typed land in it.
    function test_opensWithTheNumberFocused() {
        var route = open({})
        var field = child(route, "phoneField")
        tryVerify(function () { return field.activeFocus })
        typeText("13812345678")
        compare(field.text, "138 1234 5678")
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return route.done })
    }

    function test_untickedShowsTheTip() {
        var sent = backend.requestsTo("/tarvo/api/v1/user/auth/mb/send_code")
        var route = open({})
        mouseClick(child(route, "phoneField"))
        typeText("13912345678")
        mouseClick(child(route, "getCodeButton"))
        var tip = child(route, "privacyTip")
        tryVerify(function () { return tip.visible })
        wait(50)
        compare(backend.requestsTo("/tarvo/api/v1/user/auth/mb/send_code"), sent)
        mouseClick(child(route, "agreeItem"))
        tryVerify(function () { return !tip.visible })
        // The desktop host offers no other sign-in: that row stays hidden.
        verify(!child(route, "otherLogins").visible)
        mouseClick(child(route, "loginCloseButton"))
        tryVerify(function () { return route.done })
        compare(route.result, undefined)
    }

    function test_backFromTheCodePane() {
        var sent = backend.requestsTo("/tarvo/api/v1/user/auth/mb/send_code")
        var route = open({})
        mouseClick(child(route, "phoneField"))
        typeText("15912345678")
        mouseClick(child(route, "agreeItem"))
        mouseClick(child(route, "getCodeButton"))
        tryVerify(function () { return child(route, "verifyPage") !== null })
        compare(backend.requestsTo("/tarvo/api/v1/user/auth/mb/send_code"), sent + 1)
        // A click while the pane still slides in would land beside the back button.
        tryCompare(child(route, "verifyPage"), "x", 0)
        mouseClick(child(route, "verifyBack"))
        tryVerify(function () { return child(route, "verifyPage") === null })
        compare(child(route, "phoneField").text, "159 1234 5678")
        // Asked again within the minute: the code pane comes back without a new request.
        mouseClick(child(route, "getCodeButton"))
        tryVerify(function () { return child(route, "verifyPage") !== null })
        compare(backend.requestsTo("/tarvo/api/v1/user/auth/mb/send_code"), sent + 1)
        verify(findChild(child(route, "verifyPage"), "resendText").text.indexOf("秒后可重新获取验证码") > 0)
        mouseClick(tc, 200, 5) // outside the sheet
        tryVerify(function () { return route.done })
        compare(route.result, undefined)
    }

    // Fills the clipboard as a user's copy from another program would.
    TextInput { id: clipboardSource; visible: false }
    function copyToClipboard(text) {
        clipboardSource.text = text
        clipboardSource.selectAll()
        clipboardSource.copy()
    }

    // A number pasted in a written form keeps all of its digits: the field drops the rest first.
    function test_pasteIntoThePhoneField_data() {
        return [ { tag: "international", pasted: "+86 138 1234 5678", shown: "138 1234 5678", valid: true },
                 { tag: "hyphens", pasted: "138-1234-5678", shown: "138 1234 5678", valid: true },
                 { tag: "brackets", pasted: "(139) 1234 5678", shown: "139 1234 5678", valid: true },
                 { tag: "letters only", pasted: "abc", shown: "", valid: false },
                 { tag: "too long", pasted: "1381234567899", shown: "138 1234 5678", valid: true } ]
    }
    function test_pasteIntoThePhoneField(data) {
        var route = open({})
        var field = child(route, "phoneField")
        mouseClick(field)
        copyToClipboard(data.pasted)
        field.forceActiveFocus()
        keyClick(Qt.Key_V, Qt.ControlModifier)
        compare(field.text, data.shown)
        compare(field.cursorPosition, data.shown.length)
        // A digit typed into the whole number is refused.
        if (data.valid) {
            field.cursorPosition = 3
            keyClick("9")
            compare(field.text, data.shown)
        }
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return route.done })
    }

    // Enter in the number field asks for the code as "获取验证码" does: nothing for a number that is
    // not whole, a toast for one that is no mainland number, and the request for a good one.
    function test_enterInThePhoneField_data() {
        return [ { tag: "Return", key: Qt.Key_Return, phone: "13712345678" },
                 { tag: "keypad Enter", key: Qt.Key_Enter, phone: "13612345678" } ]
    }
    function test_enterInThePhoneField(data) {
        var path = "/tarvo/api/v1/user/auth/mb/send_code"
        var sent = backend.requestsTo(path)
        var route = open({})
        mouseClick(child(route, "agreeItem"))
        var field = child(route, "phoneField")
        mouseClick(field)
        typeText(data.phone.substring(0, 10))
        keyClick(data.key)
        mouseClick(child(route, "phoneClear"))
        mouseClick(field)
        typeText("12345678901")
        keyClick(data.key)
        wait(100)
        compare(backend.requestsTo(path), sent)
        verify(child(route, "verifyPage") === null)
        mouseClick(child(route, "phoneClear"))
        mouseClick(field)
        typeText(data.phone)
        keyClick(data.key)
        tryVerify(function () { return child(route, "verifyPage") !== null })
        compare(backend.requestsTo(path), sent + 1)
        compare(findChild(child(route, "verifyPage"), "sentTo").text, "验证码已发送至 " + data.phone)
        // Escape closes the sheet from the code pane as its close button does: no result.
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return route.done })
        compare(route.result, undefined)
    }

    // The sixth digit checks the code; Enter checks the six digits again after a refusal, and does
    // nothing before all six are there.
    function test_enterInTheCodeField() {
        var path = "/tarvo/api/v1/user/auth/mb/verify_code"
        var route = open({})
        mouseClick(child(route, "agreeItem"))
        mouseClick(child(route, "phoneField"))
        typeText("15012345678")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return child(route, "verifyPage") !== null })
        var page = child(route, "verifyPage")
        var input = findChild(page, "codeInput")
        tryVerify(function () { return input.activeFocus })
        var checks = backend.requestsTo(path)
        typeText("12345")
        keyClick(Qt.Key_Enter)
        wait(100)
        compare(backend.requestsTo(path), checks)
        input.text = ""
        typeText("654321")
        tryCompare(page.verifyState, "checking", false)
        compare(backend.requestsTo(path), checks + 1)
        verify(!route.done)
        compare(input.text, "654321")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return backend.requestsTo(path) === checks + 2 })
        tryCompare(page.verifyState, "checking", false)
        verify(!route.done)
        // The right code logs in.
        input.text = "12345"
        typeText("6")
        tryVerify(function () { return route.done })
        compare(route.result, true)
        verify(me.loggedIn)
    }

    // The binding pane: Enter asks for the code from the number field and binds from the code field.
    function test_enterInTheBindingPane() {
        backend.logIn()
        var route = Navigation.showBinding(tc)
        tryVerify(function () { return sheetOf(route).opened })
        waitForRendering(tc)
        var sent = backend.requestsTo("/tarvo/api/v1/user/mb/send_code/")
        var widget = child(route, "bindingPhoneWidget")
        mouseClick(child(route, "bindPhoneField"))
        typeText("1381234567")
        keyClick(Qt.Key_Return)
        wait(100)
        compare(backend.requestsTo("/tarvo/api/v1/user/mb/send_code/"), sent)
        typeText("1")
        keyClick(Qt.Key_Return)
        tryCompare(widget.bindingState, "codeRequested", true)
        tryVerify(function () { return backend.requestsTo("/tarvo/api/v1/user/mb/send_code/") === sent + 1 })
        mouseClick(child(route, "bindCodeField"))
        typeText("123456")
        keyClick(Qt.Key_Enter)
        tryVerify(function () { return route.done })
        compare(route.result, true)
        verify(backend.bound())
    }

    // A number held by another account: the choice sheet, then a forced binding with "biz" 2.
    function test_bindingTakenNumber() {
        backend.logIn()
        var route = Navigation.showBinding(tc)
        tryVerify(function () { return sheetOf(route).opened })
        waitForRendering(tc)
        shoot("binding-sheet")
        var widget = child(route, "bindingPhoneWidget")
        var tips = null
        widget.bindingState.phoneBondTipsShown.connect(function (r) { tips = r })
        mouseClick(child(route, "bindPhoneField"))
        typeText("13812340000")
        mouseClick(child(route, "bindGetCode"))
        tryVerify(function () { return tips !== null && tips.entry.opened })
        waitForRendering(tc)
        var heading = findChild(tips.entry.contentItem, "sheetHeading")
        verify(heading)
        shoot("binding-choice")
        mouseClick(findChild(tips.entry.contentItem, "sheetItem1")) // 继续绑定
        tryVerify(function () { return tips.done })
        tryCompare(widget.bindingState, "codeRequested", true)
        tryVerify(function () { return backend.lastBody("/tarvo/api/v1/user/mb/send_code/").indexOf("\"biz\":2") > 0 })
        mouseClick(child(route, "bindCodeField"))
        typeText("123456")
        mouseClick(child(route, "bindButton"))
        tryVerify(function () { return route.done })
        compare(route.result, true)
        verify(backend.lastBody("/tarvo/api/v1/user/mb/bind/").indexOf("\"biz\":2") > 0)
        verify(backend.bound())
    }
}
