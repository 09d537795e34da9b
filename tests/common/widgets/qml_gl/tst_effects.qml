import QtQuick
import QtTest
import App.common.widgets

// The rounded mask and the glow, drawn for real (OpenGL under Xvfb: the software scene graph draws
// no shaders) and read back by pixel: the page behind is white, the masked shapes red.
Item {
    id: scene
    width: 300
    height: 200

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Rectangle {
        id: masked
        x: 20
        y: 20
        width: 100
        height: 60
        color: "red"
        layer.enabled: true
        layer.effect: RoundedMask { radius: 20; topLeftRadius: 0 }
    }

    Item {
        id: sourced
        x: 160
        y: 20
        width: 60
        height: 60
        Rectangle {
            id: disc
            anchors.fill: parent
            color: "red"
        }
        ShaderEffectSource {
            id: discTexture
            anchors.fill: parent
            sourceItem: disc
            hideSource: true
            visible: false
        }
        RoundedMask {
            anchors.fill: parent
            source: discTexture
            radius: 30
        }
    }

    Item {
        id: glowBox
        x: 40
        y: 120
        width: 200
        height: 60
        RoundedGlow {
            id: glow
            x: 20
            y: 10
            width: 120
            height: 40
            glowRadius: 10
            cornerRadius: 8
            color: "#FF000000"
        }
    }

    TestCase {
        name: "Effects"
        when: windowShown

        function isWhite(c) { return c.r > 0.95 && c.g > 0.95 && c.b > 0.95 }
        function isRed(c) { return c.r > 0.95 && c.g < 0.05 && c.b < 0.05 }

        // The first frame with the effects drawn.
        function initTestCase() {
            tryVerify(function() { return isRed(grabImage(scene).pixel(70, 50)) }, 5000)
        }

        function test_maskCutsOnlyTheRoundCorners() {
            const shot = grabImage(scene)
            // The top-left corner is square; the three others are cut round.
            verify(isRed(shot.pixel(21, 21)), "square corner kept")
            verify(isWhite(shot.pixel(118, 21)), "top right cut")
            verify(isWhite(shot.pixel(118, 78)), "bottom right cut")
            verify(isWhite(shot.pixel(21, 78)), "bottom left cut")
            verify(isRed(shot.pixel(70, 50)), "middle kept")
            // Along an edge away from the corners nothing is cut.
            verify(isRed(shot.pixel(70, 21)), "top edge kept")
            verify(isRed(shot.pixel(118, 50)), "right edge kept")
        }

        function test_maskOverASourceItem() {
            const shot = grabImage(scene)
            verify(isWhite(shot.pixel(162, 22)), "outside the disc")
            verify(isRed(shot.pixel(190, 50)), "inside the disc")
            verify(isRed(shot.pixel(190, 22)), "the disc's top")
        }

        function test_glowFadesAwayFromTheEdge() {
            const shot = grabImage(scene)
            // Glow coordinates in the scene: the rectangle spans x 60..180, y 130..170.
            const near = shot.pixel(180 + 1, 150)
            const mid = shot.pixel(180 + 5, 150)
            const far = shot.pixel(180 + 12, 150)
            verify(near.r < 0.6, "dark at the edge: " + near)
            verify(mid.r > near.r && mid.r < 0.99, "fading: " + mid)
            verify(isWhite(far), "nothing beyond the glow: " + far)
            // The rectangle's inside is covered.
            verify(shot.pixel(120, 150).r < 0.05, "inside")
            // A round corner: the diagonal beyond the corner fades sooner than the edge beside it.
            verify(shot.pixel(180 + 4, 130 - 4).r > shot.pixel(180 + 4, 150).r, "round corner")
        }
    }
}
