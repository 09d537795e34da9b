#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Every colour of the interface is a light/dark pair chosen by AppScreenMedia::theme() at the
// moment of the call. Without a dark colour, the design's most used light colours map to
// their dark partner (`_mapColor`); any other colour stays the same in both themes.
QColor ColorsTheme(const QColor &light, std::optional<QColor> dark = std::nullopt);
inline QColor colorsTheme(const QColor &light, std::optional<QColor> darkColor = std::nullopt)
{
    return ColorsTheme(light, darkColor);
}
std::optional<QColor> _mapColor(const QColor &color);
// The same choice for a given theme.
QColor ColorsThemeFor(bool isDark, const QColor &light, std::optional<QColor> dark = std::nullopt);

// A colour from "RRGGBB" or "AARRGGBB" text, "#" allowed; six digits are opaque. `alpha`
// (0.0 to 1.0) replaces the alpha byte. Text that is not hexadecimal gives std::nullopt.
std::optional<QColor> HexColor(const QString &text, std::optional<double> alpha = std::nullopt);

// In the dark theme, marks a web address so its page draws itself dark: "mode=dark" is added
// to the query, before any "#" fragment. Light theme, empty or unparsable addresses: unchanged.
QString urlTheme(const QString &address);
QString urlThemeFor(bool isDark, const QString &address);

class ColorsUtil
{
public:
    static QColor backGroundColor();
    // Whether the Android navigation bar was last given the theme's normal colour.
    static std::optional<bool> _isAppBottomBarNormal;
    // Records whether `color` ("#RRGGBB") is the current theme's normal navigation-bar colour;
    // whoever colours the bar calls it before the host call goes out.
    static void noteAppBottomBarColor(const QString &color);
};

// The colour operations for QML. The theme reaches bindings through the notifying properties
// (`isDark`, `backGround`); the Colors singleton (Colors.qml) passes `isDark` to the `...For`
// operations, so a binding that calls them is evaluated again on a theme switch.
class ColorsNative : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isDark READ isDark NOTIFY themeChanged)
    Q_PROPERTY(QColor backGround READ backGroundColor NOTIFY themeChanged)

public:
    static ColorsNative *create(QQmlEngine *, QJSEngine *);

    bool isDark() const;
    Q_INVOKABLE QColor colorsThemeFor(bool isDark, const QColor &light, const QVariant &dark = {}) const;
    Q_INVOKABLE QString urlThemeFor(bool isDark, const QString &address) const;

    // `dark` may be undefined/invalid: the dark map is used.
    Q_INVOKABLE QColor colorsTheme(const QColor &light, const QVariant &dark = {}) const;
    // Invalid colour (transparent in QML) for bad text.
    Q_INVOKABLE QColor hexColor(const QString &text, const QVariant &alpha = {}) const;
    Q_INVOKABLE QString urlTheme(const QString &address) const;
    Q_INVOKABLE QColor backGroundColor() const;

Q_SIGNALS:
    void themeChanged();

private:
    ColorsNative();
};
