/*
 * Picks colours and web addresses for the light or dark theme. The theme-dependent free functions
 * read AppScreenMedia::theme() at each call and hand the answer to their ...For variants, which
 * work from an explicit flag. ColorsNative offers the same operations to QML and relays
 * AppScreenMedia::themeChanged, so bindings on its properties are evaluated again after a switch.
 * The theme is not stored here; the bottom-bar flag is the one value kept, and it stays empty
 * until a colour is noted.
 */
#include "common/theme/colors.h"

#include "common/theme/app_screen_media.h"
#include "common/utils/log.h"

#include <QQmlEngine>
#include <QUrl>
#include <algorithm>
#include <cmath>

std::optional<bool> ColorsUtil::_isAppBottomBarNormal;

void ColorsUtil::noteAppBottomBarColor(const QString &color)
{
    // The navigator observer reads whether the bar shows the theme's own colour.
    const bool dark = AppScreenMedia::theme() == Brightness::dark;
    // The text is compared exactly, so "#ffffff" in the light theme gives false. The new
    // brightness must be assigned before this runs, as setTheme does.
    _isAppBottomBarNormal = (!dark && color == QLatin1String("#FFFFFF")) || (dark && color == QLatin1String("#000000"));
}

namespace {
struct ColorPair {
    QRgb light;
    QRgb dark;
};
// Values are 0xAARRGGBB and all 32 bits must match, so half-transparent white (0x80FFFFFF) finds
// no partner.
constexpr ColorPair kDarkMap[] = {
    { 0xFF242A32, 0xFFC2C5CD },
    { 0xFF646B72, 0xFF919399 },
    { 0xFFA8B2BD, 0xFF919399 },
    { 0xFFF2F6F9, 0xFF57575D },
    { 0xFFF2F3F4, 0xFF57575D },
    { 0xFFFFFFFF, 0xFF212126 },
    { 0xFFF8F7FA, 0xFF0B0B0D },
};
} // namespace

std::optional<QColor> _mapColor(const QColor &color)
{
    const QRgb value = color.rgba();
    for (const auto &pair : kDarkMap) {
        if (pair.light == value) {
            return QColor::fromRgba(pair.dark);
        }
    }
    return std::nullopt;
}

QColor ColorsTheme(const QColor &light, std::optional<QColor> dark)
{
    return ColorsThemeFor(AppScreenMedia::theme() == Brightness::dark, light, dark);
}

QColor ColorsThemeFor(bool isDark, const QColor &light, std::optional<QColor> dark)
{
    if (!isDark) {
        return light;
    }
    // An explicit dark colour wins over the map: white alone turns into 0xFF212126, while
    // backGroundColor() gives 0xFF0B0B0D for the same white.
    if (dark) {
        return *dark;
    }
    return _mapColor(light).value_or(light);
}

std::optional<QColor> HexColor(const QString &text, std::optional<double> alpha)
{
    QString hex = text.toUpper();
    hex.remove(QLatin1Char('#'));
    // "#1a2b3c" has become "1A2B3C" here and turns into "FF1A2B3C".
    if (hex.size() == 6) {
        hex.prepend(QStringLiteral("FF"));
    }
    // Only plain hex digits: no sign, no "0x", no blanks; more than 16 digits cannot be a number.
    if (hex.isEmpty() || hex.size() > 16) {
        return std::nullopt;
    }
    for (const QChar c : hex) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const quint64 value = hex.toULongLong(&ok, 16);
    if (!ok) {
        return std::nullopt;
    }
    // Only the low 32 bits count. Short text is not padded: "FFF" gives 0x00000FFF, whose alpha is
    // 0.
    QColor color = QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
    if (alpha) {
        // Out-of-range values are clamped, so 1.7 counts as 1.0; 0.5 gives 127.5, rounded to 128.
        const double a = std::clamp(*alpha, 0.0, 1.0);
        color.setAlpha(int(std::lround(a * 255)));
    }
    return color;
}

QString urlTheme(const QString &address)
{
    return urlThemeFor(AppScreenMedia::theme() == Brightness::dark, address);
}

QString urlThemeFor(bool isDark, const QString &address)
{
    if (address.isEmpty() || !isDark) {
        return address;
    }
    if (!QUrl(address).isValid()) {
        qCCritical(lcApp) << "urlTheme: not a valid address, left unchanged";
        return address;
    }
    // The marker belongs to the query: a fragment (which never reaches the server) stays last.
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    // Cutting the fragment off first also keeps a "?" inside it from counting as a query.
    const QString beforeFragment = hash < 0 ? address : address.left(hash);
    const QString fragment = hash < 0 ? QString() : address.mid(hash);
    const QString marker
        = beforeFragment.contains(QLatin1Char('?')) ? QStringLiteral("&mode=dark") : QStringLiteral("?mode=dark");
    // "page?id=7#top" becomes "page?id=7&mode=dark#top", and "page#top" becomes
    // "page?mode=dark#top". An existing marker is not looked for, so pass the unmarked address.
    return beforeFragment + marker + fragment;
}

QColor ColorsUtil::backGroundColor()
{
    return ColorsTheme(QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFF0B0B0D));
}

ColorsNative::ColorsNative()
{
    connect(AppScreenMedia::instance(), &AppScreenMedia::themeChanged, this, &ColorsNative::themeChanged);
}

bool ColorsNative::isDark() const
{
    return AppScreenMedia::theme() == Brightness::dark;
}

ColorsNative *ColorsNative::create(QQmlEngine *, QJSEngine *)
{
    static ColorsNative *s = new ColorsNative;
    // Keeps the engine from deleting an object that the static pointer still refers to.
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    return s;
}

namespace {
// Undefined, null and values that do not convert to a valid colour all become nullopt, so the dark
// map decides.
std::optional<QColor> optionalColor(const QVariant &value)
{
    if (value.isValid() && !value.isNull()) {
        const QColor c = value.value<QColor>();
        if (c.isValid()) {
            return c;
        }
    }
    return std::nullopt;
}
} // namespace

QColor ColorsNative::colorsTheme(const QColor &light, const QVariant &dark) const
{
    return ColorsTheme(light, optionalColor(dark));
}

QColor ColorsNative::colorsThemeFor(bool isDark, const QColor &light, const QVariant &dark) const
{
    return ColorsThemeFor(isDark, light, optionalColor(dark));
}

QColor ColorsNative::hexColor(const QString &text, const QVariant &alpha) const
{
    std::optional<double> a;
    if (alpha.isValid() && !alpha.isNull()) {
        // A value that is not a number converts to 0.0, which makes the colour fully transparent.
        a = alpha.toDouble();
    }
    return HexColor(text, a).value_or(QColor());
}

QString ColorsNative::urlTheme(const QString &address) const
{
    // The leading "::" selects the free function; without it the method would call itself without
    // end.
    return ::urlTheme(address);
}

QString ColorsNative::urlThemeFor(bool isDark, const QString &address) const
{
    return ::urlThemeFor(isDark, address);
}

QColor ColorsNative::backGroundColor() const
{
    return ColorsUtil::backGroundColor();
}
