import QtQuick
import QtTest
import App.common.widgets

TestCase {
    id: tc
    name: "Dialogue"
    width: 400
    height: 700
    visible: true
    when: windowShown

    property var log: []
    // The popup on screen: its `visible` tells whether a callback ran after the close.
    property var current: null

    Component {
        id: actionComponent
        DialogueAction { }
    }
    Component {
        id: childComponent
        Rectangle { width: 200; height: 120; color: "#8D65FF" }
    }

    function popupOf(route) { return route.entry }
    function child(route, name) { return findChild(popupOf(route).contentItem, name) }

    function openDialogue(options) {
        var route = null
        var main = actionComponent.createObject(tc, { text: "确认" })
        var cancel = actionComponent.createObject(tc, { text: "取消" })
        main.onTap = function () { tc.log.push("main:" + tc.current.visible) }
        cancel.onTap = function () { tc.log.push("cancel:" + tc.current.visible) }
        options.cancel = cancel
        if (options.contentText === undefined) options.contentText = "确认下线此主题"
        route = QZDialogue.showDialogue(main, tc, options)
        route.finished.connect(function (r) { tc.log.push("closed:" + r) })
        tc.current = popupOf(route)
        tryVerify(function () { return popupOf(route).opened })
        waitForRendering(tc) // rows are positioned on the first frame
        return route
    }

    function init() { log = [] }

    function test_canBackFalseIgnoresEscape() {
        var route = openDialogue({ canBack: false, title: "提示" })
        keyClick(Qt.Key_Escape)
        wait(0)
        verify(!route.done)
        verify(tc.current.visible)
        mouseClick(child(route, "dialogueMainButton"))
        compare(log, ["closed:true", "main:false"])
    }

    function test_escapeClosesWithoutValueByDefault() {
        var route = openDialogue({})
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return route.done })
        compare(route.result, undefined)
        compare(log, ["closed:undefined"])
    }

    function test_tapOutsideDoesNotClose() {
        var route = openDialogue({})
        mouseClick(tc, 5, 5)
        mouseClick(tc, 5, tc.height - 5)
        wait(0)
        verify(!route.done)
        verify(tc.current.visible)
        mouseClick(child(route, "dialogueCancelButton"))
        compare(log, ["closed:true", "cancel:false"])
    }

    function test_buttonsCloseWithTrueThenRunAction_data() {
        return [ { tag: "main", button: "dialogueMainButton" }, { tag: "cancel", button: "dialogueCancelButton" } ]
    }
    function test_buttonsCloseWithTrueThenRunAction(data) {
        var route = openDialogue({ title: "" })
        mouseClick(child(route, data.button))
        compare(route.result, true)
        compare(log, ["closed:true", data.tag + ":false"])
    }

    function test_emptyTitleHidesTitleRow() {
        var route = openDialogue({ title: "" })
        verify(!child(route, "dialogueTitle").visible)
        mouseClick(child(route, "dialogueMainButton"))
    }

    function test_normalDialogueCloseIcon() {
        var closed = []
        var route = null
        route = QZDialogue.normalDialogue(childComponent, true, tc, {
            clipRectRadius: 0, closeCallBack: function () { closed.push("callback:" + tc.current.visible) } })
        route.finished.connect(function (r) { closed.push("closed:" + r) })
        tc.current = popupOf(route)
        tryVerify(function () { return popupOf(route).opened })
        waitForRendering(tc) // rows are positioned on the first frame
        mouseClick(tc, 5, 5)
        wait(0)
        verify(!route.done)
        mouseClick(child(route, "normalDialogueClose"))
        compare(closed, ["closed:true", "callback:false"])
    }
}
