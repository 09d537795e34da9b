import QtQuick
import QtQuick.Controls
import QtTest
import App.common.widgets

// Escape on the shared sheets and dialogues: it closes the top-most one as its cancel or a tap on
// the dimmed page does, wherever the keyboard focus is, and never reaches the page under it.
TestCase {
    id: tc
    name: "BackKey"
    width: 400
    height: 700
    visible: true
    when: windowShown

    property var log: []
    property int pageEscapes: 0

    // The page's own Escape: heard only while no overlay is open.
    Shortcut {
        sequence: "Esc"
        onActivated: tc.pageEscapes++
    }
    TextField {
        id: pageField
        width: 200
    }
    // A popup of no overlay of ours, as a menu is: it keeps its own Escape.
    Popup {
        id: menuLike
        x: 100; y: 100; width: 100; height: 100
        focus: true
        closePolicy: Popup.CloseOnEscape
    }

    Component {
        id: itemComponent
        HalfScreenItem { }
    }
    Component {
        id: actionComponent
        DialogueAction { }
    }
    // A view with a field, and a field holder that can go away with the focus in it.
    Component {
        id: plainView
        Rectangle {
            objectName: "plainView"
            width: 300
            height: 200
            color: "#F2F3F4"
            readonly property alias holder: holder
            Loader {
                id: holder
                sourceComponent: TextField { objectName: "viewField"; width: 200 }
            }
        }
    }
    // A view whose cancel has its own outcome; Escape runs the same cancel.
    Component {
        id: cancellingView
        Rectangle {
            width: 300
            height: 200
            function back() {
                tc.log.push("cancel")
                sheet.closeWith(false)
            }
            Rectangle {
                objectName: "viewCancel"
                width: 100; height: 50
                MouseArea { anchors.fill: parent; onClicked: parent.parent.back() }
            }
        }
    }
    // A view that refuses to close for now (a submission runs).
    Component {
        id: refusingView
        Rectangle {
            width: 300
            height: 200
            function back() { tc.log.push("refused") }
        }
    }
    Component {
        id: dialogueChild
        Rectangle { width: 200; height: 120; color: "#8D65FF" }
    }
    Component {
        id: refusingDialogueChild
        Rectangle {
            width: 200; height: 120
            function back() { tc.log.push("refused") }
        }
    }

    function popupOf(route) { return route.entry }

    function opened(route) {
        route.finished.connect(function (r) { tc.log.push("closed:" + r) })
        tryVerify(function () { return popupOf(route).opened })
        waitForRendering(tc)
        return route
    }
    function listSheet() {
        var items = [ itemComponent.createObject(tc, { text: "删除" }) ]
        return opened(HalfScreen.showList(tc, items, function () { tc.log.push("choice") },
                                          { onCancel: function () { tc.log.push("onCancel") } }))
    }
    function viewSheet(view) { return opened(HalfScreen.showView(view, tc, {})) }
    function dialogue(options) {
        var main = actionComponent.createObject(tc, { text: "确认" })
        var cancel = actionComponent.createObject(tc, { text: "取消" })
        main.onTap = function () { tc.log.push("main") }
        cancel.onTap = function () { tc.log.push("cancelAction") }
        options.cancel = cancel
        options.contentText = "确认下线此主题"
        return opened(QZDialogue.showDialogue(main, tc, options))
    }
    function normalDialogue(child) {
        return opened(QZDialogue.normalDialogue(child, true, tc, {
            clipRectRadius: 0, closeCallBack: function () { tc.log.push("closeCallBack") } }))
    }

    function init() {
        log = []
        pageEscapes = 0
    }

    // Each overlay closed once by its own gesture and once by Escape ends the same way.
    function test_escapeClosesAsItsCancel_data() {
        return [
            { tag: "list sheet, as a tap above", open: listSheet, gesture: function () { mouseClick(tc, 200, 20) },
              result: undefined },
            { tag: "view sheet, as a tap above", open: function () { return viewSheet(plainView) },
              gesture: function () { mouseClick(tc, 200, 20) }, result: undefined },
            { tag: "view sheet, as the view's cancel", open: function () { return viewSheet(cancellingView) },
              gesture: function (route) { mouseClick(findChild(popupOf(route).contentItem, "viewCancel")) },
              result: false },
            // No gesture but the back action closes these, with no value and no button's action.
            { tag: "dialogue", open: function () { return dialogue({}) }, gesture: null, result: undefined },
            { tag: "normal dialogue", open: function () { return normalDialogue(dialogueChild) }, gesture: null,
              result: undefined }
        ]
    }
    function test_escapeClosesAsItsCancel(data) {
        var expectedLog = ["closed:" + data.result]
        if (data.gesture) {
            var byGesture = data.open()
            data.gesture(byGesture)
            tryVerify(function () { return byGesture.done })
            compare(byGesture.result, data.result)
            expectedLog = log
            log = []
        }
        var byEscape = data.open()
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return byEscape.done })
        compare(byEscape.result, data.result)
        compare(log, expectedLog)
        compare(pageEscapes, 0)
        // The next Escape, with nothing open, is the page's again.
        keyClick(Qt.Key_Escape)
        compare(pageEscapes, 1)
    }

    // Wherever the focus went, the open sheet takes Escape.
    function test_escapeWhereverTheFocusIs_data() {
        return [ { tag: "field in the sheet" }, { tag: "focused field gone" }, { tag: "field on the page" },
                 { tag: "keypad Enter first" } ]
    }
    function test_escapeWhereverTheFocusIs(data) {
        var route = viewSheet(plainView)
        var view = findChild(popupOf(route).contentItem, "plainView")
        var field = findChild(popupOf(route).contentItem, "viewField")
        verify(field)
        field.forceActiveFocus()
        if (data.tag === "focused field gone") {
            view.holder.active = false
            verify(!field || !field.activeFocus)
        } else if (data.tag === "field on the page") {
            pageField.forceActiveFocus()
            verify(pageField.activeFocus)
        } else if (data.tag === "keypad Enter first") {
            keyClick(Qt.Key_Enter)
            verify(!route.done)
        }
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return route.done })
        compare(route.result, undefined)
        compare(pageEscapes, 0)
    }

    function test_oneEscapeClosesOnlyTheTopOne_data() {
        return [
            { tag: "list sheet over a view sheet", top: listSheet },
            { tag: "dialogue over a view sheet", top: function () { return dialogue({}) } },
            { tag: "view sheet over a view sheet", top: function () { return viewSheet(plainView) } }
        ]
    }
    function test_oneEscapeClosesOnlyTheTopOne(data) {
        var bottom = viewSheet(plainView)
        var top = data.top()
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return top.done })
        wait(50)
        verify(!bottom.done)
        verify(popupOf(bottom).visible)
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return bottom.done })
        compare(pageEscapes, 0)
    }

    // A refused back action keeps the overlay and is not passed to the one under it either.
    function test_refusedEscapeStaysWithTheTopOne_data() {
        return [
            { tag: "dialogue that may not go back", top: function () { return dialogue({ canBack: false }) } },
            { tag: "sheet busy with its view", top: function () { return viewSheet(refusingView) } },
            { tag: "normal dialogue busy with its element", top: function () { return normalDialogue(refusingDialogueChild) } }
        ]
    }
    function test_refusedEscapeStaysWithTheTopOne(data) {
        var bottom = viewSheet(plainView)
        var top = data.top()
        keyClick(Qt.Key_Escape)
        wait(50)
        verify(!top.done)
        verify(!bottom.done)
        verify(popupOf(top).visible)
        compare(pageEscapes, 0)
        HalfScreen.closeView(bottom, undefined)
        tryVerify(function () { return bottom.done })
        // Closed from its owner's side: Escape then is the page's again.
        if (popupOf(top))
            popupOf(top).close()
        tryVerify(function () { return top.done })
    }

    // A full-window preview pushed as a page: Escape closes it as a tap does, once no sheet is over it.
    StackView {
        id: stack
        width: tc.width
        height: tc.height
        initialItem: Item { }
    }
    function test_previewPageClosesOnEscape() {
        stack.push(Qt.resolvedUrl("qrc:/qt/qml/App/feature/web/PreviewImgPage.qml"), { routeArguments: "" },
                   StackView.Immediate)
        tryCompare(stack.currentItem, "objectName", "previewImgPage")
        tryVerify(function () { return stack.currentItem.StackView.status === StackView.Active })
        var route = viewSheet(plainView)
        previewBackAsks.clear()
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return route.done })
        compare(previewBackAsks.count, 0)
        // The page asks Navigation to go back from it (the shell's router pops).
        keyClick(Qt.Key_Escape)
        tryCompare(previewBackAsks, "count", 1)
        compare(previewBackAsks.signalArguments[0][0], stack.currentItem)
        compare(pageEscapes, 0)
        stack.pop(StackView.Immediate)
    }
    SignalSpy {
        id: previewBackAsks
        target: Navigation
        signalName: "backRequested"
    }

    function test_foreignPopupKeepsItsEscape() {
        var route = viewSheet(plainView)
        menuLike.open()
        tryVerify(function () { return menuLike.opened })
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !menuLike.visible })
        verify(!route.done)
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return route.done })
        compare(pageEscapes, 0)
    }
}
