import QtQuick
import QtTest

// A pager's shape in miniature: a side bar, and beside it a clipping view whose page beside the
// shown one (itself clipping, as a page's list does) lies wholly outside the view. A clip made in
// that page after the first frame must not show over the side bar. Qt 6.4's software renderer,
// the one these tests draw with, gets that wrong; pages wholly out of view made transparent (as the
// home pager does) keep it from showing. Once the page comes into view its content shows, clipped
// to the view. Should a Qt release mend the renderer, the bare row passes unexpectedly and fails
// the run: the pagers' out-of-view transparency can go then.
TestCase {
    id: tc
    name: "LateClip"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: sceneComponent
        Item {
            id: scene
            property bool outOfViewTransparent: false
            property alias pageX: page.x
            property alias clipMade: loader.active
            width: 400
            height: 200
            Rectangle { width: 100; height: 200; color: "red" }
            Item {
                id: view
                x: 100
                width: 300
                height: 200
                clip: true
                Item {
                    id: page
                    x: -300
                    width: 300
                    height: 200
                    clip: true
                    opacity: scene.outOfViewTransparent && (x + width <= 0 || x >= view.width) ? 0 : 1
                    Loader {
                        id: loader
                        anchors.fill: parent
                        active: false
                        sourceComponent: Item {
                            clip: true
                            Rectangle { anchors.fill: parent; color: "blue" }
                        }
                    }
                }
            }
        }
    }

    // The first pixel of the side bar (x < 100) that is not red, or "" when it is all red.
    function sideBarDrawnOver(image) {
        for (let y = 0; y < 200; y += 4) {
            for (let x = 0; x < 100; x += 4) {
                if (!Qt.colorEqual(image.pixel(x, y), "red"))
                    return x + "," + y
            }
        }
        return ""
    }

    function test_lateClipStaysInTheView_data() {
        return [
            { tag: "bare", outOfViewTransparent: false },
            { tag: "out of view transparent", outOfViewTransparent: true }
        ]
    }
    function test_lateClipStaysInTheView(data) {
        const scene = createTemporaryObject(sceneComponent, tc, {
            outOfViewTransparent: data.outOfViewTransparent })
        waitForRendering(scene)
        scene.clipMade = true
        waitForRendering(scene)
        if (GraphicsInfo.api === GraphicsInfo.Software)
            expectFail("bare", "Qt 6.4's software renderer ignores the outer clips of a late clip")
        compare(sideBarDrawnOver(grabImage(tc)), "")

        // Half in view: the page's right half shows in the view's left half, not beyond it.
        scene.pageX = -150
        waitForRendering(scene)
        const image = grabImage(tc)
        compare(sideBarDrawnOver(image), "")
        verify(Qt.colorEqual(image.pixel(120, 100), "blue"))
        verify(Qt.colorEqual(image.pixel(240, 100), "blue"))
        verify(!Qt.colorEqual(image.pixel(260, 100), "blue"))
    }
}
