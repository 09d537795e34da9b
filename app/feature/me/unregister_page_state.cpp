/*
 * Takes an account cancellation from the tap through a confirmation dialogue to the request and
 * the clearing of the session. tapUnregister builds the dialogue, whose buttons call back into
 * cancelTapped or confirmTapped; the latter is a coroutine that emits `unregistered` as its last
 * step. The page or this state may be destroyed while the dialogue is open or the request runs, so
 * both are held through QPointer.
 */
#include "feature/me/unregister_page_state.h"

#include "common/net/base_request_params.h"
#include "common/net/base_response.h"
#include "common/session/user_model.h"
#include "common/widgets/qz_dialogue/qz_dialogue.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/login/login_view_model.h"
#include "feature/login/user_login_api.h"
#include "feature/me/me_hooks.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
const QString kFailed = QStringLiteral("注销失败，请重试");

void clickPopup(const QString &content)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::confirmLogoutAccount;
    args.content = content;
    MeHooks::trackClick(TrackClick::popupButtonLogoutAccount, args);
}
} // namespace

UnregisterPageState::UnregisterPageState(QObject *parent)
    : QObject(parent)
{
}

void UnregisterPageState::setBusy(bool busy)
{
    if (_busy != busy) {
        _busy = busy;
        emit busyChanged();
    }
}

QString UnregisterPageState::confirmBody()
{
    return QStringLiteral("1. 点击\"确认注销\"，您的账号将被立即注销，您的手机号和第三方登录授权将被释放。 \n"
                          "2. 再次登录将会创建一个新的账号。");
}

void UnregisterPageState::tapUnregister(QObject *context)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::logoutAccount;
    MeHooks::trackClick(TrackClick::logoutAccount, args);
    MeHooks::trackPage(TrackPage::confirmLogoutAccount, {});

    QPointer<UnregisterPageState> self(this);
    QPointer<QObject> page(context);
    // The callback captures guarded pointers rather than `this`, so a tap after the state is gone
    // does nothing.
    auto *confirm = new DialogueAction(QString::fromUtf8(kConfirmText), [self, page] {
        if (self) {
            self->confirmTapped(page);
        }
    });
    auto *cancel = new DialogueAction(QStringLiteral("取消"), [self] {
        if (self) {
            self->cancelTapped();
        }
    });
    QZDialogueOptions options;
    options.cancel = cancel;
    options.contentText = confirmBody();
    QZRouteResult *route = QZDialogue::qzShowDialogue(confirm, context, options);
    if (route) {
        // The route becomes the parent of both actions and deletes them with itself; without a
        // route nothing would take them over, so they are deleted in the other branch.
        confirm->setParent(route);
        cancel->setParent(route);
    } else {
        confirm->deleteLater();
        cancel->deleteLater();
    }
}

void UnregisterPageState::cancelTapped()
{
    clickPopup(QStringLiteral("1"));
}

QCoro::Task<void> UnregisterPageState::confirmTapped(QPointer<QObject> context)
{
    // Reported ahead of the busy test, so a repeated confirmation is counted although it sends no
    // second request.
    clickPopup(QStringLiteral("2"));
    if (_busy) {
        co_return;
    }
    QPointer<UnregisterPageState> self(this);
    setBusy(true);
    // Stays empty when signing, creating the client or the request throws; that is how the code
    // below recognises a missing reply.
    std::optional<BaseResponse<ordered_json>> response;
    try {
        const ordered_json query = baseRequestParamsSign(nullptr, nullptr, HttpRequestType::post);
        UserLoginApi api = getUserLoginClient();
        response = co_await api.deRegister(query);
    } catch (...) {
        qCCritical(lcLogin) << "account cancellation failed: no usable reply";
    }
    if (self) {
        setBusy(false);
    }
    if (!response) {
        QZToastUtils::showToast(context, kFailed);
        co_return;
    }
    // A reply with another status leaves the session untouched and shows the server's message, or
    // the general text when that is empty.
    if (response->status != 200) {
        const QString message = response->commonMapMsg();
        QZToastUtils::showToast(context, message.isEmpty() ? kFailed : message);
        co_return;
    }
    QZToastUtils::showToast(context, QStringLiteral("注销成功"));
    // Clearing the session announces the logout once; the return to the me tab follows.
    co_await UserModel::get().clearUserData();
    // Tested again because the state may have gone during the clearing; the session is cleared
    // either way and just the signal is dropped.
    if (self) {
        emit unregistered();
    }
}
