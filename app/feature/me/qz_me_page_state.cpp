#include "feature/me/qz_me_page_state.h"

#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/utils/string_util.h"
#include "feature/login/login_half_screen.h"

QZMePageState::QZMePageState(QObject *parent)
    : QObject(parent)
{
    connect(&UserModel::get(), &UserModel::sessionChanged, this, &QZMePageState::changed);
    _loginEvent = EventBusUtil::listen<LoginEvent>(this, [this](const LoginEvent &) { emit changed(); });
}

bool QZMePageState::loggedIn() const
{
    return UserModel::get().isTokenNotEmpty();
}

QString QZMePageState::nickname() const
{
    const auto info = UserModel::get().getUserInfo();
    return StringUtil::handleSpecialEmptyString(info ? info->nickname : std::nullopt);
}

QString QZMePageState::avatar() const
{
    const auto info = UserModel::get().getUserInfo();
    return info ? info->avatar.value_or(QString()) : QString();
}

void QZMePageState::showLoginDialog(QObject *context)
{
    if (UserModel::get().isTokenNotEmpty()) {
        return;
    }
    LoginSheetOptions options;
    options.eventPage = TrackPage::me;
    showLoginHalfScreen(context, options);
}
