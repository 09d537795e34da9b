/*
 * Builds the settings rows from the session and theme whenever they are read, and runs the logout.
 * A login event or theme change just emits `changed`; no row is cached, so the bindings read fresh
 * ones. A tap goes through tapItem into the matching row's closure, which asks the page for a
 * route or an agreement by signal. Logging out runs from tapLogout into the coroutine `_logout`,
 * which ends in a toast or in `closeRequested`.
 */
#include "feature/me/setting_page_state.h"

#include "common/net/net_exception.h"
#include "common/session/login_event.h"
#include "common/session/user_model.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/login/login_view_model.h"
#include "feature/me/me_hooks.h"

SettingPageState::SettingPageState(QObject *parent)
    : BaseThemeState(parent)
{
    _loginEvent = EventBusUtil::listen<LoginEvent>(this, [this](const LoginEvent &) { emit changed(); });
}

bool SettingPageState::loggedIn() const
{
    return UserModel::get().isTokenNotEmpty();
}

void SettingPageState::themeDidUpdate()
{
    BaseThemeState::themeDidUpdate();
    emit changed();
}

QList<MeItem> SettingPageState::_getContents()
{
    const bool isLogin = loggedIn();
    MeItem push { QStringLiteral("push"), QStringLiteral("推送设置"),
        meIcon(QStringLiteral("ic_push_normal"), QStringLiteral("ic_push_night")), [this] {
            // The session is read again at the tap, so a row built before a login or logout still
            // takes the right branch.
            if (UserModel::get().isTokenNotEmpty()) {
                emit routeRequested(QStringLiteral("pushSettingPage"));
            } else {
                showLoginDialog(_context);
            }
        } };
    MeItem service { QStringLiteral("service"), QStringLiteral("用户服务协议"),
        meIcon(QStringLiteral("ic_xieyi_normal"), QStringLiteral("ic_agreement_night")),
        [this] { emit serviceAgreementRequested(); } };
    MeItem privacy { QStringLiteral("privacy"), QStringLiteral("用户隐私政策"),
        meIcon(QStringLiteral("ic_yinsixieyi_normal"), QStringLiteral("ic_privacy_night")),
        [this] { emit privacyAgreementRequested(); } };
    MeItem version { QStringLiteral("version"), QStringLiteral("版本"),
        meIcon(QStringLiteral("ic_banben_normal"), QStringLiteral("ic_versions_night")),
        [this] { emit routeRequested(QStringLiteral("aboutPage")); } };
    MeItem unregister { QStringLiteral("unregister"), QStringLiteral("注销账号"),
        meIcon(QStringLiteral("ic_zhuxiao_normal"), QStringLiteral("ic_cancel_night")),
        [this] { emit routeRequested(QStringLiteral("unregisterPage")); } };
    // Logged out, this row is disabled, while the push row stays enabled and opens the login sheet
    // instead.
    unregister.enabled = isLogin;
    return { push, service, privacy, version, unregister };
}

void SettingPageState::tapItem(const QString &key, QObject *context)
{
    // Stored before the row runs, because the push row's closure takes the page for the login
    // sheet from here.
    _context = context;
    tapMeItem(_getContents(), key);
}

void SettingPageState::showLoginDialog(QObject *context)
{
    Navigation::instance().showLoginSheet(context);
}

void SettingPageState::tapLogout(QObject *context)
{
    if (!loggedIn()) {
        return;
    }
    _logout(context);
}

QCoro::Task<void> SettingPageState::_logout(QPointer<QObject> context)
{
    if (_busy) {
        co_return;
    }
    // The page may be closed during an await, so members are touched again only after `self` has
    // been tested.
    QPointer<SettingPageState> self(this);
    _busy = true;
    emit changed();
    std::optional<QString> failure;
    try {
        co_await logout();
    } catch (const NetException &e) {
        // Holding the text in an optional lets an empty message still count as a failure.
        failure = e.ret();
    }
    if (!failure) {
        // Comes before the `self` test, so a successful logout clears the session even when the
        // page is already gone.
        co_await UserModel::get().clearUserData();
    }
    if (!self) {
        co_return;
    }
    _busy = false;
    emit changed();
    if (failure) {
        QZToastUtils::showToast(context, *failure);
        co_return;
    }
    emit closeRequested();
}
