import QtQuick
import QtTest
import App.common.widgets

TestCase {
    id: tc
    name: "Dialogue"
    // A desktop window: the card and its buttons follow its width, not a phone's.
    width: 1000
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

    // The card lies 40 from the window's edges; the gap between the buttons comes from the width
    // ((1000 - 120 - 2 x 100) / 3 for two short labels, each button at its least width of 100).
    function test_cardAndButtonsFollowTheWindow() {
        var route = openDialogue({ title: "提示" })
        var card = popupOf(route)
        var topLeft = card.background.mapToItem(tc, 0, 0)
        compare(topLeft.x, 40)
        compare(card.background.width, tc.width - 80)
        var cancel = child(route, "dialogueCancelButton")
        var main = child(route, "dialogueMainButton")
        compare(cancel.width, 100)
        compare(main.width, 100)
        fuzzyCompare(main.mapToItem(tc, 0, 0).x - cancel.mapToItem(tc, 0, 0).x - cancel.width,
                     (tc.width - 120 - 200) / 3, 0.01)
        mouseClick(main)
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
        var card = child(route, "normalDialogueCard")
        compare(card.mapToItem(tc, 0, 0).x, 40)
        compare(card.width, tc.width - 80)
        mouseClick(tc, 5, 5)
        wait(0)
        verify(!route.done)
        mouseClick(child(route, "normalDialogueClose"))
        compare(closed, ["closed:true", "callback:false"])
    }
}
