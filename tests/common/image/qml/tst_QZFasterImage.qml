import QtQuick
import QtTest
import App.common
import App.common.widgets

Item {
    id: root

    width: 360
    height: 200

    Component {
        id: imageComponent

        QZFasterImage {
            width: 80
            height: 80
        }
    }

    TestCase {
        name: "QZFasterImage"
        when: windowShown
        visible: true
        anchors.fill: parent

        function make(url, x) {
            const item = createTemporaryObject(imageComponent, root, { url: url, x: x, y: 20 })
            verify(item)
            return item
        }

        function fuzzyColor(pixel, r, g, b) {
            return Math.abs(pixel.r - r) < 0.05 && Math.abs(pixel.g - g) < 0.05 && Math.abs(pixel.b - b) < 0.05
        }

        function test_showsImageFromTheBackEnd() {
            const first = make(imageBase + "/img/quad.png", 10)
            const second = make(imageBase + "/img/quad.png", 100)
            const broken = make(imageBase + "/img/missing.png", 190)
            const empty = make(imageBase + "/img/empty.png", 280)
            tryCompare(first, "status", Image.Ready, 5000)
            tryCompare(second, "status", Image.Ready, 5000)
            tryCompare(broken, "status", Image.Error, 5000)
            tryCompare(empty, "status", Image.Error, 5000)

            const shot = grabImage(first)
            verify(fuzzyColor(shot.pixel(10, 10), 1, 0, 0), "top left red: " + shot.pixel(10, 10))
            verify(fuzzyColor(shot.pixel(70, 10), 0, 1, 0), "top right green: " + shot.pixel(70, 10))
            verify(fuzzyColor(shot.pixel(10, 70), 0, 0, 1), "bottom left blue: " + shot.pixel(10, 70))
            verify(fuzzyColor(shot.pixel(70, 70), 1, 1, 0), "bottom right yellow: " + shot.pixel(70, 70))
            // Two elements, one download.
            compare(backend.requestsTo("/img/quad.png"), 1)

            // Failures show the placeholder of the element's size.
            const cover = Colors.colorsTheme("#FFF2F3F4")
            for (const failed of [broken, empty]) {
                const px = grabImage(failed).pixel(40, 40)
                verify(fuzzyColor(px, cover.r, cover.g, cover.b), "placeholder: " + px)
            }

            const all = grabImage(root)
            all.save(screenshotDir + "/qz_faster_image.png")
        }

        function test_noAddressAndFileAddressShowThePlaceholder() {
            const none = make("", 10)
            const local = make("file:///etc/hostname", 100)
            tryCompare(local, "status", Image.Error, 5000)
            compare(none.status, Image.Null)
            const cover = Colors.colorsTheme("#FFF2F3F4")
            for (const item of [none, local]) {
                const px = grabImage(item).pixel(40, 40)
                verify(fuzzyColor(px, cover.r, cover.g, cover.b), "placeholder: " + px)
            }
        }

        // A decompression bomb shows the failed state at once, without being decoded.
        function test_hugePictureShowsThePlaceholder() {
            const bomb = make(imageBase + "/img/bomb.png", 10)
            tryCompare(bomb, "status", Image.Error, 5000)
            const cover = Colors.colorsTheme("#FFF2F3F4")
            const px = grabImage(bomb).pixel(40, 40)
            verify(fuzzyColor(px, cover.r, cover.g, cover.b), "placeholder: " + px)
        }

        function test_failedAddressIsTriedAgain() {
            const before = backend.requestsTo("/img/missing.png")
            const again = make(imageBase + "/img/missing.png", 10)
            tryCompare(again, "status", Image.Error, 5000)
            verify(backend.requestsTo("/img/missing.png") > before)
        }
    }
}
