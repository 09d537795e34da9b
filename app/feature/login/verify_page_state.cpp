/*
 * Runs the countdown between two code requests and the coroutines that ask for a code and check
 * one. A send is let through only while neither the countdown nor another send is active, and a
 * successful send starts the countdown again. The coroutines are static and hold the page through
 * a QPointer, so toasts, tracking and the login event still happen when the page is destroyed
 * during a request; after that only a living page is updated.
 */
#include "feature/login/verify_page_state.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/net_exception.h"
#include "common/session/login_event.h"
#include "common/track/track_manager.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/login/login_phone_text.h"
#include "feature/login/login_view_model.h"

namespace {
void reportClick(TrackClick click, TrackStatus status, const QString &content, std::optional<QString> clickType)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::login;
    args.status = status;
    // An empty text leaves args.content at its default, so a success or a failure without a
    // message sends no content of its own.
    if (!content.isEmpty()) {
        args.content = content;
    }
    args.clickType = std::move(clickType);
    TrackManager::click(click, args);
}
} // namespace

VerifyPageState::VerifyPageState(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &VerifyPageState::tick);
}

void VerifyPageState::setMobile(const QString &mobile)
{
    if (mobile != m_mobile) {
        m_mobile = mobile;
        emit changed();
    }
}

void VerifyPageState::setTimeCount(int seconds)
{
    // There is an upper limit only: 90 is stored as 60, while a negative count is kept and tick
    // treats it like 0.
    const int capped = std::min(seconds, LoginCodeThrottle::kSeconds);
    if (capped != m_timeCount) {
        m_timeCount = capped;
        emit changed();
    }
}

void VerifyPageState::setTickInterval(int ms)
{
    if (ms > 0 && ms != m_timer.interval()) {
        m_timer.setInterval(ms);
        emit changed();
    }
}

void VerifyPageState::start()
{
    m_running = true;
    m_timer.start();
    emit changed();
}

void VerifyPageState::stop()
{
    // Only the timer halts. m_running and m_timeCount keep their values, so a later start goes on
    // from the same number.
    m_timer.stop();
}

void VerifyPageState::tick()
{
    // Zero is shown for one full step before the countdown ends: from 2 the ticks give 1, then 0,
    // and the third one restores the full count and frees the buttons.
    if (m_timeCount > 0) {
        --m_timeCount;
    } else {
        m_timer.stop();
        m_timeCount = LoginCodeThrottle::kSeconds;
        m_running = false;
    }
    emit changed();
}

void VerifyPageState::repeatTimer()
{
    // The count is reset first because start runs from whatever value it finds.
    m_timeCount = LoginCodeThrottle::kSeconds;
    start();
}

void VerifyPageState::resend()
{
    // m_requesting covers the gap between the tap and the answer, when the new countdown has not
    // begun yet; without it a double tap would send two codes.
    if (m_running || m_requesting) {
        return;
    }
    m_requesting = true;
    requestTask(this, Request::resend, m_mobile);
}

void VerifyPageState::requestVoice()
{
    if (m_running || m_requesting) {
        return;
    }
    m_requesting = true;
    requestTask(this, Request::voice, m_mobile);
}

// The number is taken by value because the coroutine outlives the call that started it; a
// setMobile during the wait does not change which number is recorded.
QCoro::Task<void> VerifyPageState::requestTask(QPointer<VerifyPageState> self, Request kind, QString mobile)
{
    const GetCodeType type = kind == Request::voice ? GetCodeType::voice : GetCodeType::message;
    std::optional<QString> error;
    bool sent = false;
    try {
        sent = co_await sendLoginVerifyCode(type, mobile);
    } catch (const NetException &e) {
        error = e.ret();
    } catch (...) {
        error = describeFailure(std::current_exception());
    }
    if (sent) {
        // Recorded before the check of self, so the throttle knows about the code even if the page
        // has gone meanwhile.
        LoginCodeThrottle::recordSend(mobile);
    }
    if (error) {
        QZToastUtils::showToast(nullptr, *error);
    }
    // Only the voice line is tracked here. A send that returns false without throwing shows no
    // toast and is reported as failed with no content.
    if (kind == Request::voice) {
        reportClick(TrackClick::bindCellPhoneGetVoiceCode, sent ? TrackStatus::success : TrackStatus::failed,
            error.value_or(QString()), std::nullopt);
    }
    if (!self) {
        co_return;
    }
    self->m_requesting = false;
    if (sent) {
        // The countdown starts only after a successful send; after a failure the user may try
        // again at once.
        self->repeatTimer();
    }
    emit self->changed();
}

void VerifyPageState::checkCode(const QString &code)
{
    // A second call while a check is in flight is dropped, so one code cannot log in twice.
    if (m_checking) {
        return;
    }
    m_checking = true;
    emit changed();
    checkTask(this, code, m_mobile);
}

QCoro::Task<void> VerifyPageState::checkTask(QPointer<VerifyPageState> self, QString code, QString mobile)
{
    std::optional<QString> error;
    bool ok = false;
    try {
        ok = co_await verifyLoginCode(code, mobile);
    } catch (const NetException &e) {
        error = e.ret();
    } catch (...) {
        error = describeFailure(std::current_exception());
    }
    const QString loginClickType = QStringLiteral("3");
    if (ok) {
        QZToastUtils::showToast(nullptr, QStringLiteral("登录成功"));
        // Fired ahead of the check of self: the login has taken place, and its listeners must hear
        // of it even when the pane is closed.
        EventBusUtil::fire(LoginEvent { 1 });
        reportClick(TrackClick::login, TrackStatus::success, {}, loginClickType);
    } else {
        if (error) {
            QZToastUtils::showToast(nullptr, *error);
        }
        reportClick(TrackClick::login, TrackStatus::failed, error.value_or(QString()), loginClickType);
    }
    if (!self) {
        co_return;
    }
    // Cleared before the signal, so that a binding woken by changed already reads checking as
    // false.
    self->m_checking = false;
    emit self->changed();
    if (ok) {
        self->m_timer.stop();
        // Comes last, once the countdown is stopped, because a handler may close the pane; nothing
        // touches self afterwards.
        emit self->loginSucceeded();
    }
}
