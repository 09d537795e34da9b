/*
 * Drives the phone-binding sheet from code request to bound number. getCode and the forced choice
 * both end in sendVerifyCode, whose answer starts the countdown or, for status 552, opens the
 * choice sheet; bind then sends number and code with the current verify type. The requests are
 * static coroutines holding a QPointer, so an answer may arrive after this object is gone.
 * m_codeRequested blocks a second code request and m_binding a second bind.
 */
#include "feature/login/binding_phone_state.h"

#include "common/const/const_strings.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/widgets/half_screen/half_screen.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/login/binding_phone_view_model.h"
#include "feature/login/login_phone_text.h"
#include "feature/login/login_view_model.h"
#include "feature/login/user_login_api.h"

#include "common/net/base_request_params.h"
#include <nlohmann/json.hpp>

namespace {
// The page defaults to the binding sheet; the choice sheet's clicks pass selectLogin instead.
void reportClick(TrackClick click, std::optional<QString> content = std::nullopt,
    std::optional<TrackStatus> status = std::nullopt, TrackPage page = TrackPage::hlfDialogBindCellPhone)
{
    TrackManager::ClickArgs args;
    args.page = page;
    args.content = std::move(content);
    args.status = status;
    TrackManager::click(click, args);
}
} // namespace

BindingPhoneState::BindingPhoneState(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &BindingPhoneState::tick);
}

void BindingPhoneState::setTickInterval(int ms)
{
    // Zero and negative values are ignored: a QTimer with interval 0 would fire on every pass of
    // the event loop and use up the countdown at once.
    if (ms > 0 && ms != m_timer.interval()) {
        m_timer.setInterval(ms);
        emit changed();
    }
}

void BindingPhoneState::setCode(const QString &code)
{
    if (code != m_code) {
        m_code = code;
        emit changed();
    }
}

bool BindingPhoneState::bindingCanEdit() const
{
    // The code is checked for its length of 6 only, not for being digits. A running bind also
    // makes this false, which is how bind rejects a second tap.
    return m_phone.valid && m_code.size() == 6 && !m_binding;
}

QString BindingPhoneState::phoneTextDidChange(const QString &text)
{
    if (m_phone.edit(text)) {
        emit changed();
    }
    // Returns the text as the field state holds it after the edit, which can differ from what was
    // passed in.
    return m_phone.text;
}

void BindingPhoneState::getCode()
{
    if (m_codeRequested || !m_phone.valid) {
        return;
    }
    reportClick(TrackClick::bindCellPhoneGetCode);
    const QString phone = m_phone.digits();
    if (!isChinaPhoneLegal(phone)) {
        QZToastUtils::showToast(nullptr, QStringLiteral("手机号格式不正确"));
        return;
    }
    // Back to normal binding, so a forced choice made earlier does not carry over to a newly
    // requested code.
    m_verifyType = 1;
    sendVerifyCode(phone, 1);
}

void BindingPhoneState::sendVerifyCode(const QString &phone, int type)
{
    m_codeRequested = true; // later taps are ignored from here on
    sendTask(this, phone, type);
}

QCoro::Task<void> BindingPhoneState::sendTask(QPointer<BindingPhoneState> self, QString phone, int type)
{
    // The parameters are copies held by the coroutine, so editing the field meanwhile does not
    // change the number in use.
    const int status = co_await bindingSendVerifyCode(phone, VerifyCodeType(type));
    if (!self) {
        co_return;
    }
    if (status == 200) {
        emit self->codeFocusRequested();
        // Starts one below kSeconds because the first tick comes only after a full interval. With
        // kSeconds at 60, 59 ticks lead from 59 to 0 and one more ends the wait, 60 in all.
        self->m_countdown = LoginCodeThrottle::kSeconds - 1;
        self->m_timer.start();
        emit self->changed();
        co_return;
    }
    // Released before the choice sheet opens, because choosePhoneBond sends the forced code only
    // while no request is marked. Other failures simply free the control for another try.
    self->m_codeRequested = false;
    emit self->changed();
    if (status == 552) {
        self->_showPhoneBondTipsDialog(phone);
    }
}

void BindingPhoneState::_showPhoneBondTipsDialog(const QString &phone)
{
    // Kept because the forced code goes to the number that was refused, even if the field has
    // changed by then.
    m_bondPhone = phone;
    TrackManager::page(TrackPage::selectLogin);
    auto *direct = new HalfScreenItem(QStringLiteral("手机号直接登录"));
    auto *force = new HalfScreenItem(QStringLiteral("继续绑定"));
    HalfScreenListOptions options;
    options.subTitle = phone
        + QStringLiteral("已注册Lumo账户，你可以在登录页面直接用该手机号登录。如果你坚持绑定该手机号，"
                         "则原手机号注册的账户信息将会被注销。");
    options.titleHeight = 80;
    options.totalHeight = 250;
    options.routeSettings = QStringLiteral("hlfDialogBindPhoneTips");
    // The sheet's callback may run after this object is gone, so it holds a QPointer instead of
    // this.
    QPointer<BindingPhoneState> self(this);
    QZRouteResult *route = HalfScreen::showHalfScreenList(
        m_context.data(), { direct, force },
        [self](HalfScreenItem *item) {
            if (self && item) {
                self->choosePhoneBond(item->index);
            }
        },
        options);
    // The rows live as long as the sheet's result.
    direct->setParent(route);
    force->setParent(route);
    emit phoneBondTipsShown(route);
}

void BindingPhoneState::tick()
{
    // Without a pending code there is nothing to count, so the timer stops and the full value is
    // restored.
    if (!m_codeRequested) {
        m_timer.stop();
        m_countdown = LoginCodeThrottle::kSeconds;
        return;
    }
    if (m_countdown > 0) {
        --m_countdown;
    } else {
        // Reached on the tick after 0 was shown; from here getCode accepts a tap again.
        m_timer.stop();
        m_countdown = LoginCodeThrottle::kSeconds;
        m_codeRequested = false;
    }
    emit changed();
}

void BindingPhoneState::stop()
{
    m_timer.stop();
}

void BindingPhoneState::bind()
{
    if (!bindingCanEdit()) {
        return;
    }
    // Set before the request starts, so another tap fails the check above until the answer clears
    // it.
    m_binding = true;
    emit changed();
    bindTask(this, m_phone.digits(), m_code, m_verifyType);
}

QCoro::Task<void> BindingPhoneState::bindTask(QPointer<BindingPhoneState> self, QString phone, QString code, int type)
{
    const bool ok = co_await bindingMobile(phone, code, VerifyCodeType(type));
    if (ok) {
        // Stands before the check for self, so a successful binding is counted even when the sheet
        // is already gone.
        reportClick(TrackClick::bindCellPhoneBindingNow, std::nullopt, TrackStatus::success);
    }
    if (!self) {
        co_return;
    }
    self->m_binding = false;
    if (ok) {
        self->m_codeRequested = false;
        self->m_timer.stop();
        QZToastUtils::showToast(nullptr, QStringLiteral("绑定成功"));
    }
    emit self->changed();
    if (ok) {
        // Emitted last, after the state is settled and announced, because its receiver may close
        // the sheet.
        emit self->bound();
    }
}

void BindingPhoneState::choosePhoneBond(int index)
{
    // Any index other than 0 and 1 does nothing.
    if (index == 0) {
        reportClick(TrackClick::select, QStringLiteral("1"), std::nullopt, TrackPage::selectLogin);
        logoutTask(this);
    } else if (index == 1) {
        reportClick(TrackClick::select, QStringLiteral("2"), std::nullopt, TrackPage::selectLogin);
        // Stays at 2 for the following bind, so that request is a forced one as well. It changes
        // even when no code can be sent now.
        m_verifyType = 2;
        emit changed();
        if (!m_bondPhone.isEmpty() && !m_codeRequested) {
            sendVerifyCode(m_bondPhone, 2);
        }
    }
}

QCoro::Task<void> BindingPhoneState::logoutTask(QPointer<BindingPhoneState> self)
{
    try {
        const nlohmann::ordered_json query = baseRequestParamsSign(nullptr, nullptr, HttpRequestType::post);
        UserLoginApi api = getUserLoginClient();
        BaseResponse<QString> reply = co_await api.logout(query);
        if (reply.status != 200) {
            QZToastUtils::showToast(nullptr, QStringLiteral("退出登录失败"));
            co_return;
        }
    } catch (...) {
        // No reply: nothing is shown and both sheets stay as they are.
        qCInfo(lcLogin) << "logout before the number's login failed";
        co_return;
    }
    // The hook is optional and is called only when set.
    if (LoginHooks::updateCid) {
        LoginHooks::updateCid(3);
    }
    // Runs only after the server has confirmed the logout with 200, and even if the sheet is gone
    // by then; only the signal needs the object.
    UserModel::get().clearUserData();
    if (self) {
        emit self->reloginRequested();
    }
}

void BindingPhoneState::reportClose()
{
    reportClick(TrackClick::hlfDialogBindCellPhoneClose);
}

void BindingPhoneState::reportShown()
{
    TrackManager::page(TrackPage::hlfDialogBindCellPhone);
}
