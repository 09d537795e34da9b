/*
 * Keeps the theme brightness, the screen metrics and the ids liked while logged out in one
 * process-wide object, which the static methods reach through instance(). A brightness is either
 * decided from the stored preferences and the desktop scheme (updateThemeMode) or handed in by a
 * caller (setTheme); both paths end in assignTheme, which notifies QML. Only setTheme also stores
 * the choice and fires the bus event. A change of the desktop scheme is just passed on as
 * systemBrightnessChanged and leaves the theme as it is.
 */
#include "common/theme/app_screen_media.h"

#include "common/channel/qz_method_channel_util.h"
#include "common/event_bus/event_bus_util.h"
#include "common/platform/host_platform.h"
#include "common/theme/colors.h"
#include "common/theme/system_color_scheme.h"
#include "common/theme/theme_event_bus.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"

#include <QQmlEngine>

namespace {
QString key(const char *k)
{
    return QString::fromLatin1(k);
}
} // namespace

AppScreenMedia::AppScreenMedia()
{
    // SystemColorScheme subscribes to the portal on its first isDark() call, so no portal change
    // arrives here before that.
    connect(&SystemColorScheme::instance(), &SystemColorScheme::darkChanged, this,
        [this](bool dark) { Q_EMIT systemBrightnessChanged(dark ? Brightness::dark : Brightness::light); });
}

AppScreenMedia *AppScreenMedia::instance()
{
    static AppScreenMedia *s = new AppScreenMedia;
    return s;
}

AppScreenMedia *AppScreenMedia::create(QQmlEngine *, QJSEngine *)
{
    auto *s = instance();
    // Without this the QML engine would own the object and delete it with itself, while C++ code
    // still uses instance().
    QQmlEngine::setObjectOwnership(s, QQmlEngine::CppOwnership);
    return s;
}

void AppScreenMedia::setup(QSizeF screenSize, qreal paddingTop, qreal paddingBottom)
{
    auto *self = instance();
    if (self->_screenWidth > 0 && self->_safaTop > 0) {
        return;
    }
    // Must be computed before the assignments below overwrite the old metrics.
    const bool changed = self->_safaTop != paddingTop || self->_safaBottom != paddingBottom
        || self->_screenWidth != screenSize.width() || self->_screenHeight != screenSize.height();
    self->_safaTop = paddingTop;
    self->_safaBottom = paddingBottom;
    self->_screenWidth = screenSize.width();
    self->_screenHeight = screenSize.height();
    self->_unLoginLikeIds = SpUtils::getStringList(key(kUnLoginLikeIdsKey)).value_or(QStringList());
    // Runs before screenChanged, so handlers of that signal already see the decided theme.
    updateThemeMode();
    if (changed) {
        Q_EMIT self->screenChanged();
    }
}

void AppScreenMedia::updateThemeMode()
{
    Brightness decided;
    // With neither preference stored both getters give false, so the result is light whatever the
    // desktop shows.
    if (getThemeSystem()) {
        decided = getSystemBrightness();
    } else {
        decided = getThemeCustomeDark() ? Brightness::dark : Brightness::light;
    }
    instance()->assignTheme(decided);
}

void AppScreenMedia::assignTheme(Brightness brightness)
{
    if (_theme == brightness) {
        return;
    }
    _theme = brightness;
    // QML bindings re-read their colours from this; the bus event is for C++ pages.
    Q_EMIT themeChanged();
}

void AppScreenMedia::setTheme(Brightness brightness, bool isFollowSystem)
{
    auto *self = instance();
    // Checked here as well because the early return in assignTheme would not stop the store and
    // the event below.
    if (self->_theme == brightness) {
        return;
    }
    self->assignTheme(brightness);
    if (!isFollowSystem) {
        setThemeCustomeDark(brightness == Brightness::dark);
    }
    // Fired after assignTheme, so a listener that reads theme() gets the new brightness.
    EventBusUtil::fire(ThemeEventBus {});
    if (HostPlatform::isAndroid()) {
        const QString color = brightness == Brightness::light ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
        ColorsUtil::noteAppBottomBarColor(color);
        // Nobody waits for the host; a started task runs to its end on its own.
        QZMethodChannelUtil::setAndroidNavigationBarColor(color);
    }
}

bool AppScreenMedia::getThemeSystem()
{
    return SpUtils::getBool(key(kThemeColorFollowSystemKey)).value_or(false);
}

bool AppScreenMedia::getThemeCustomeDark()
{
    return SpUtils::getBool(key(kThemeColorCustomDarkKey)).value_or(false);
}

// Stores the preference only; the theme itself changes with the next updateThemeMode() or
// setTheme().
void AppScreenMedia::setThemeSystem(bool value)
{
    SpUtils::setBool(key(kThemeColorFollowSystemKey), value);
}

void AppScreenMedia::setThemeCustomeDark(bool value)
{
    SpUtils::setBool(key(kThemeColorCustomDarkKey), value);
}

// The first call may block on the D-Bus read in SystemColorScheme.
Brightness AppScreenMedia::getSystemBrightness()
{
    return SystemColorScheme::instance().isDark() ? Brightness::dark : Brightness::light;
}

Brightness AppScreenMedia::theme()
{
    return instance()->_theme;
}

SystemUiOverlayStyle AppScreenMedia::overlayStyle()
{
    if (theme() == Brightness::light) {
        return SystemUiOverlayStyle { Qt::transparent, Brightness::light, Brightness::dark };
    }
    return SystemUiOverlayStyle { Qt::transparent, Brightness::dark, Brightness::light };
}

// Duplicates are kept, and the whole list is written back each time.
void AppScreenMedia::addLike(const QString &id)
{
    auto *self = instance();
    self->_unLoginLikeIds.append(id);
    SpUtils::setStringList(key(kUnLoginLikeIdsKey), self->_unLoginLikeIds);
}

void AppScreenMedia::removeLike(const QString &id)
{
    auto *self = instance();
    // Drops the first match only, so an id added twice stays in the list once.
    self->_unLoginLikeIds.removeOne(id);
    SpUtils::setStringList(key(kUnLoginLikeIdsKey), self->_unLoginLikeIds);
}

void AppScreenMedia::resetForTest()
{
    auto *self = instance();
    // Zero metrics open the guard in setup() again. Stored preferences are not touched and
    // screenChanged is not emitted.
    self->_safaTop = self->_safaBottom = self->_screenWidth = self->_screenHeight = 0;
    self->_unLoginLikeIds.clear();
    self->assignTheme(Brightness::light);
}
