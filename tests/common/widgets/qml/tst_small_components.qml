import QtQuick
import QtTest
import App.common
import App.common.widgets

// The small components' behaviour where it can go wrong: the pressed look of TapBack after a tap
// and through a long press, the tag's size and corners by kind, the bubble's arrow and body, the
// round image's stand-in, and the percentage box's count.
TestCase {
    id: tc
    name: "SmallComponents"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: tapBackComponent
        TapBack {
            id: tapBack
            property int taps: 0
            property int longPresses: 0
            width: 120
            height: 60
            onTap: taps++
            onLongPress: longPresses++
            Rectangle { objectName: "tapChild"; width: 120; height: 60; color: "#8D65FF" }
        }
    }
    Component {
        id: tagComponent
        QZTagWidget { text: "事件追踪" }
    }
    Component {
        id: bubbleComponent
        QZBubbleWidget { text: "点这里订阅" }
    }
    Component {
        id: circleComponent
        QZCircleImageView { }
    }
    Component {
        id: percentComponent
        NumberLoadingWidget { }
    }

    function make(component, properties) {
        const item = createTemporaryObject(component, tc, properties || {})
        verify(item)
        return item
    }

    function contentOf(tapBack) { return findChild(tapBack, "tapChild").parent }

    // A tap shows the pressed look from the release for 250 ms, reports the tap once, and then
    // lets go; the child is dimmed to 0.65 meanwhile.
    function test_tapFlashesThePressedLook() {
        const tapBack = make(tapBackComponent)
        verify(!tapBack.pressed)
        mouseClick(tapBack)
        verify(tapBack.pressed)
        compare(tapBack.taps, 1)
        compare(contentOf(tapBack).opacity, 0.65)
        wait(120)
        verify(tapBack.pressed)
        tryVerify(() => !tapBack.pressed, 400)
        compare(contentOf(tapBack).opacity, 1)
        compare(tapBack.longPresses, 0)
    }

    // A long press holds the look while the button is down, reports the long press and no tap,
    // and lets go at the release.
    function test_longPressHoldsThePressedLook() {
        const tapBack = make(tapBackComponent)
        mousePress(tapBack)
        tryVerify(() => tapBack.longPresses === 1, 2000)
        verify(tapBack.pressed)
        wait(400) // past a tap's 250 ms: still held
        verify(tapBack.pressed)
        mouseRelease(tapBack)
        verify(!tapBack.pressed)
        compare(tapBack.taps, 0)
    }

    // The background kind without a colour shows only the 5 % overlay while pressed.
    function test_backgroundKindShowsTheOverlayOnly() {
        const tapBack = make(tapBackComponent, { type: TapBackType.Background })
        findChild(tapBack, "tapChild").visible = false
        waitForRendering(tapBack)
        const before = grabImage(tapBack)
        verify(before.pixel(60, 30).a === 0 || Qt.colorEqual(before.pixel(60, 30), "#FFFFFF"))
        mouseClick(tapBack)
        verify(tapBack.pressed)
        compare(contentOf(tapBack).opacity, 1)
        waitForRendering(tapBack)
        const pressed = grabImage(tapBack).pixel(60, 30)
        verify(!Qt.colorEqual(pressed, before.pixel(60, 30)), "the overlay shows while pressed")
        tryVerify(() => !tapBack.pressed, 400)
    }

    // Height and padding by kind; the top-left corner is square for every kind, the bottom-right
    // only for the large one.
    function test_tagByKind_data() {
        return [
            { tag: "small", type: QZTagType.Small, height: 15, padding: 5, squareBottomRight: false },
            { tag: "middle", type: QZTagType.Middle, height: 19, padding: 6, squareBottomRight: false },
            { tag: "large", type: QZTagType.Large, height: 27, padding: 8, squareBottomRight: true },
        ]
    }
    function test_tagByKind(data) {
        const tag = make(tagComponent, { type: data.type, margin: 0 })
        compare(tag.implicitHeight, data.height)
        const label = tag.children[0].children[tag.children[0].children.length - 1]
        fuzzyCompare(tag.implicitWidth, label.implicitWidth + 2 * data.padding, 0.5)
        tag.width = tag.implicitWidth
        tag.height = tag.implicitHeight
        waitForRendering(tag)
        const image = grabImage(tag)
        // The tag's own fill, read beside its label.
        const fill = image.pixel(1, Math.floor(tag.height / 2))
        verify(!Qt.colorEqual(fill, "#FFFFFF"), "the tag is filled")
        const filled = (x, y) => Qt.colorEqual(image.pixel(x, y), fill)
        verify(filled(0, 0), "top-left corner square")
        compare(filled(Math.floor(tag.width) - 1, Math.floor(tag.height) - 1), data.squareBottomRight)
        verify(!filled(Math.floor(tag.width) - 1, 0), "top-right corner round")
        verify(!filled(0, Math.floor(tag.height) - 1), "bottom-left corner round")
    }

    // The arrow sits `arrowOffset` from the left, 16 by 7; the body pads the text 20 and 7 and has
    // the accent at 95 %.
    function test_bubble() {
        const bubble = make(bubbleComponent, { arrowOffset: 30 })
        const arrow = bubble.children[0]
        const body = bubble.children[1]
        compare(arrow.x, 30)
        compare(arrow.width, 16)
        compare(arrow.height, 7)
        compare(body.y, 7)
        const label = body.children[0]
        compare(body.width, label.implicitWidth + 40)
        compare(body.height, label.implicitHeight + 14)
        compare(label.x, 20)
        compare(label.y, 7)
        verify(Qt.colorEqual(body.color, Qt.rgba(0x8D / 255, 0x65 / 255, 0xFF / 255, 0.95)))
    }

    // An empty or failing address shows the 23 x 23 stand-in; the picture never shows unloaded.
    function test_circleImageStandIn_data() {
        return [ { tag: "empty", url: "" }, { tag: "failing", url: "https://127.0.0.1:9/none.png" } ]
    }
    function test_circleImageStandIn(data) {
        const circle = make(circleComponent, { url: data.url })
        compare(circle.implicitWidth, 23)
        compare(circle.implicitHeight, 23)
        wait(200)
        verify(!circle.loaded)
        const cover = circle.children[circle.children.length - 1]
        verify(cover.visible)
        compare(cover.width, 23)
        compare(cover.height, 23)
    }

    // The box counts from 10 % to 100 % in about half a second and stays there.
    function test_percentageBoxCountsUp() {
        const box = make(percentComponent)
        const text = findChild(box, "percentText")
        verify(text.text === "10%" || parseInt(text.text) < 100, text.text)
        tryCompare(text, "text", "100%", 2000)
        wait(100)
        compare(text.text, "100%")
        compare(box.width, 100)
        compare(box.height, 100)
    }
}
