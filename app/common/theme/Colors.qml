pragma Singleton
import QtQuick
import App

// Colour pairs for views. Each function reads AppScreenMedia.isDark so that every binding
// that calls it is evaluated again when the theme switches.
QtObject {
    function colorsTheme(light, dark) {
        return AppScreenMedia.isDark, ColorsNative.colorsTheme(light, dark)
    }
    function backGroundColor() {
        return AppScreenMedia.isDark, ColorsNative.backGroundColor()
    }
    function urlTheme(address) {
        return AppScreenMedia.isDark, ColorsNative.urlTheme(address)
    }
    function hexColor(text, alpha) {
        return ColorsNative.hexColor(text, alpha)
    }
}
