/*
 * Applies the reading mode through AppScreenMedia and mirrors it in two flags for the sheet.
 * `_customDark` is left alone while the system is followed, so turning the switch off brings back
 * the look last chosen by hand.
 */
#include "feature/me/theme_mode_dialog_state.h"

#include "common/theme/app_screen_media.h"
#include "feature/me/me_hooks.h"

ThemeModeDialogState::ThemeModeDialogState(QObject *parent)
    : QObject(parent)
    , _followSystem(AppScreenMedia::getThemeSystem())
    , _customDark(AppScreenMedia::getThemeCustomeDark())
{
}

void ThemeModeDialogState::setFollowSystem(bool value)
{
    AppScreenMedia::setThemeSystem(value);
    if (value) {
        _reportClick(QStringLiteral("3"));
        AppScreenMedia::setTheme(AppScreenMedia::getSystemBrightness(), true);
    } else {
        AppScreenMedia::setTheme(_customDark ? Brightness::dark : Brightness::light);
    }
    _followSystem = value;
    emit changed();
}

void ThemeModeDialogState::chooseDay()
{
    // After one tap on day `_customDark` is false, so a second tap ends here and is neither
    // applied nor reported again.
    if (_followSystem || !_customDark) {
        return;
    }
    AppScreenMedia::setTheme(Brightness::light);
    _reportClick(QStringLiteral("1"));
    _customDark = false;
    emit changed();
}

void ThemeModeDialogState::chooseNight()
{
    if (_followSystem || _customDark) {
        return;
    }
    AppScreenMedia::setTheme(Brightness::dark);
    _reportClick(QStringLiteral("2"));
    _customDark = true;
    emit changed();
}

// The content tells the choices apart: "1" day, "2" night, "3" follow the system; switching the
// following off is not reported.
void ThemeModeDialogState::_reportClick(const QString &content)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::me;
    args.content = content;
    MeHooks::trackClick(TrackClick::day, args);
}
