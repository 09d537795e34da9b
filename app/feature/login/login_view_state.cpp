/*
 * Drives the login sheet: it cleans the typed number, guards the get-code and platform sign-in
 * buttons, and tells the panes what to show next. The buttons set a busy flag and start a
 * coroutine, which awaits the network or the host and then clears the flag and emits signals. The
 * coroutines are static and hold the view through a QPointer, because the sheet can close while
 * they wait; after an await they test it before touching the view.
 */
#include "feature/login/login_view_state.h"

#include "common/base/new_base_repository.h"
#include "common/channel/method_channel.h"
#include "common/const/const_strings.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/net_exception.h"
#include "common/session/login_event.h"
#include "common/session/update_user_info.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/login/login_phone_text.h"
#include "feature/login/login_view_model.h"

namespace {
void reportGetCode(TrackStatus status, const QString &content = {})
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::login;
    args.status = status;
    if (!content.isEmpty()) {
        args.content = content;
    }
    TrackManager::click(TrackClick::bindCellPhoneGetCode, args);
}
} // namespace

LoginViewState::LoginViewState(QObject *parent)
    : QObject(parent)
{
}

QString LoginViewState::phoneTextDidChange(const QString &text)
{
    // The text is returned even when nothing changed, and the field must take it. Typing "x" after
    // "138 0" leaves the state at "138 0" and emits no signal, so only the returned text removes
    // the letter.
    if (m_phone.edit(text)) {
        emit changed();
    }
    return m_phone.text;
}

void LoginViewState::setChecked(bool checked)
{
    // Setting the same value emits nothing, which keeps a two-way binding from looping.
    if (checked == m_agreed) {
        return;
    }
    m_agreed = checked;
    if (m_agreed) {
        m_tipVisible = false;
    }
    emit changed();
}

void LoginViewState::showTip()
{
    // A second press leaves tipVisible true, which bindings would not notice, so a separate signal
    // restarts the animation.
    m_tipVisible = !m_agreed;
    emit changed();
    emit tipReplayRequested();
}

void LoginViewState::getCode()
{
    // The order decides what the user sees: an incomplete number or a running request is ignored
    // silently, then come the format toast, the agreement tip and the resend limit.
    if (!m_phone.valid || m_requesting) {
        return;
    }
    if (!isChinaPhoneLegal(m_phone.digits())) {
        QZToastUtils::showToast(nullptr, QStringLiteral("手机号格式不正确"));
        return;
    }
    if (!m_agreed) {
        showTip();
        return;
    }
    const qint64 elapsed = LoginCodeThrottle::elapsedSeconds(m_phone.digits());
    if (elapsed < LoginCodeThrottle::kSeconds) {
        // A code went to this number less than a minute ago: no second one yet.
        m_countdown = int(LoginCodeThrottle::kSeconds - elapsed);
        emit changed();
        // With 15 seconds elapsed the pane starts at 45. If the clock went back 10 seconds, the
        // difference is 70 and the pane gets 60.
        emit verifyPaneRequested(m_phone.digits(), std::min(m_countdown, LoginCodeThrottle::kSeconds));
        return;
    }
    // Set before the task starts, because a QCoro task runs at once up to its first suspension and
    // may clear the flag itself.
    m_requesting = true;
    emit changed();
    getCodeTask(this, m_phone.digits());
}

QCoro::Task<void> LoginViewState::getCodeTask(QPointer<LoginViewState> self, QString phone)
{
    std::optional<QString> error;
    bool sent = false;
    try {
        sent = co_await sendLoginVerifyCode(GetCodeType::message, phone);
    } catch (const NetException &e) {
        error = e.ret();
    } catch (...) {
        error = describeFailure(std::current_exception());
    }
    // Recorded before the view is checked, so the 60-second limit holds even when the sheet closed
    // during the request.
    if (sent) {
        LoginCodeThrottle::recordSend(phone);
    }
    if (!self) {
        co_return;
    }
    self->m_requesting = false;
    if (error) {
        QZToastUtils::showToast(nullptr, *error);
        reportGetCode(TrackStatus::failed, *error);
    } else if (sent) {
        self->m_countdown = LoginCodeThrottle::kSeconds;
        emit self->verifyPaneRequested(phone, self->m_countdown);
        reportGetCode(TrackStatus::success);
    } else {
        reportGetCode(TrackStatus::failed);
    }
    emit self->changed();
}

void LoginViewState::querySignInSupport()
{
    querySupportTask(this);
}

QCoro::Task<void> LoginViewState::querySupportTask(QPointer<LoginViewState> self)
{
    bool supported = false;
    if (LoginHooks::supportAppleSignIn) {
        try {
            supported = co_await LoginHooks::supportAppleSignIn();
        } catch (...) {
            // Supported is assigned only after a successful await, so this also covers a hook that
            // throws before giving its task.
            supported = false; // a host that cannot answer hides the button
        }
    }
    // No share service on this build: the WeChat client counts as not installed.
    if (self && supported != self->m_appleSupported) {
        self->m_appleSupported = supported;
        emit self->changed();
    }
}

void LoginViewState::appleLogin()
{
    if (!m_agreed) {
        showTip();
        return;
    }
    // A second press during a running sign-in is dropped, so only one task per view is active.
    if (m_signInBusy) {
        return;
    }
    m_signInBusy = true;
    emit changed();
    appleLoginTask(this);
}

QCoro::Task<void> LoginViewState::appleLoginTask(QPointer<LoginViewState> self)
{
    const QString failurePrefix = QStringLiteral("登录失败 原因：苹果登录失败：错误描述=");
    bool loggedIn = false;
    try {
        if (!LoginHooks::appleSign) {
            throw NetException::withMessage(std::nullopt, QStringLiteral("不支持该登录方式"));
        }
        const AppleSignInResult result = co_await LoginHooks::appleSign();
        if (result.success) {
            // Records that the platform accepted the sign-in, before the back end is asked. A
            // failure there is recorded separately by the handlers below.
            reportLoginAttempt(true, QStringLiteral("2"));
            QZLoading::showLoading(nullptr);
            const std::optional<UserBeanData> user = co_await appleLoginNet(result.reply);
            // Missing data or credentials the session refuses end the sign-in here, before the
            // profile update, the success toast and the login event.
            if (!user || !UserModel::get().saveUserData(user)) {
                throw NetException::withMessage(std::nullopt, QStringLiteral("登录失败，请重试"));
            }
            co_await updateUserInfo();
            QZToastUtils::showToast(nullptr, QStringLiteral("登录成功"));
            // Fired without checking the view, so the rest of the application learns of the login
            // even when the sheet has closed.
            EventBusUtil::fire(LoginEvent { 1 });
            loggedIn = true;
        } else {
            qCInfo(lcLogin).noquote() << "platform sign-in refused:" << result.reason;
            reportLoginAttempt(false, QStringLiteral("2"), failurePrefix + result.reason);
            QZToastUtils::showToast(nullptr, result.reason);
        }
    } catch (const NoAnswerException &) {
        co_return; // the program is quitting before the host answered
    } catch (const NetException &e) {
        qCInfo(lcLogin).noquote() << "platform sign-in failed:" << e.ret();
        reportLoginAttempt(false, QStringLiteral("2"), failurePrefix + e.ret());
        QZToastUtils::showToast(nullptr, e.ret());
    } catch (...) {
        const QString text = describeFailure(std::current_exception());
        qCInfo(lcLogin).noquote() << "platform sign-in failed:" << text;
        reportLoginAttempt(false, QStringLiteral("2"), failurePrefix + text);
        QZToastUtils::showToast(nullptr, text);
    }
    // The loading display does not belong to the view, so it is dismissed before the check that
    // may end the coroutine.
    QZLoading::dismissLoading();
    if (!self) {
        co_return;
    }
    self->m_signInBusy = false;
    emit self->changed();
    // Comes last, so a listener finds signInBusy already false.
    if (loggedIn) {
        emit self->signedIn();
    }
}

bool LoginViewState::needsBindingAfterLogin() const
{
    if (!m_needBindingPhone) {
        return false;
    }
    // When binding is wanted, a missing profile or a missing flag counts as unbound, so the
    // binding pane follows unless the profile clearly says the number is bound.
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    return !info || !info->isBindMobile.value_or(false);
}
