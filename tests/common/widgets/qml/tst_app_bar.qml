import QtQuick
import QtQuick.Controls
import QtTest
import App.common.widgets

TestCase {
    id: tc
    name: "AppBar"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: pageComponent
        Item {
            property alias bar: bar
            QZAppBar { id: bar; width: 400; title: "设置" }
        }
    }
    SignalSpy {
        id: backAsks
        target: Navigation
        signalName: "backRequested"
    }
    Component {
        id: stackComponent
        StackView { width: 400; height: 300 }
    }

    function test_backClosesRouteUnlessGivenAnAction() {
        var stack = createTemporaryObject(stackComponent, tc)
        stack.push(pageComponent)
        var page = stack.push(pageComponent, {}, StackView.Immediate)
        compare(stack.depth, 2)
        var taps = []
        page.bar.leftImg1Click = function () { taps.push("back") }
        mouseClick(findChild(page.bar, "appBarBack"))
        compare(taps, ["back"])
        compare(stack.depth, 2)
        page.bar.leftImg1Click = null
        // Without an action it asks Navigation to go back from the page (the shell's router pops).
        backAsks.clear()
        mouseClick(findChild(page.bar, "appBarBack"))
        compare(backAsks.count, 1)
        compare(backAsks.signalArguments[0][0], page.bar)
    }

    function test_titleInsetsAndHiddenIcons() {
        var stack = createTemporaryObject(stackComponent, tc)
        var page = stack.push(pageComponent, {}, StackView.Immediate)
        var bar = page.bar
        var taps = []
        bar.appbarClick = function () { taps.push("bar") }
        bar.rightImg2Click = function () { taps.push("right2") }
        compare(bar.preferredHeight, 44)
        compare(bar.titleLeftInset, 47)
        compare(bar.titleRightInset, 51)
        bar.setLeftImg2Visible(true)
        compare(bar.titleLeftInset, 94)
        compare(findChild(bar, "appBarClose").x, 47)
        bar.rightImg1Visible = true
        compare(bar.titleRightInset, 51)
        // A hidden icon's place falls through to the bar.
        var right2 = findChild(bar, "appBarRight2")
        mouseClick(right2)
        compare(taps, ["bar"])
        bar.rightImg2Visible = true
        compare(bar.titleRightInset, 94)
        mouseClick(right2)
        compare(taps, ["bar", "right2"])
    }
}
