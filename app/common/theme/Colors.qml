pragma Singleton
import QtQuick
import App.common

// Colour pairs for views. The theme arrives through ColorsNative's notifying properties, so every
// binding that reads one of these is evaluated again when the theme switches.
QtObject {
    readonly property color backGround: ColorsNative.backGround

    function colorsTheme(light, dark) {
        return ColorsNative.colorsThemeFor(ColorsNative.isDark, light, dark)
    }
    function backGroundColor() {
        return backGround
    }
    function urlTheme(address) {
        return ColorsNative.urlThemeFor(ColorsNative.isDark, address)
    }
    function hexColor(text, alpha) {
        return ColorsNative.hexColor(text, alpha)
    }
}
