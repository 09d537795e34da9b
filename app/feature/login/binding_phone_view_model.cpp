/*
 * Runs the requests that send a binding code, bind a phone number and remove a binding, and turns
 * each outcome into a plain return value plus a toast where the user must be told. Each coroutine
 * keeps its reply in an optional that stays empty when preparing or sending the request throws, so
 * one check after the try block covers all those failures. A filled reply is then judged by its
 * status. Successful binding and unbinding update the stored profile, and failed bindings also go
 * to analytics.
 */
#include "feature/login/binding_phone_view_model.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/login/user_login_api.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
const QString kNetworkFailure = QStringLiteral("网络异常，请重试");

void toast(const QString &text)
{
    QZToastUtils::showToast(nullptr, text);
}

void markBound(bool bound)
{
    // Changes a copy of the stored profile and saves it back, so the other fields keep their
    // values. With no stored profile nothing is written.
    if (std::optional<UserInfo> info = UserModel::get().getUserInfo()) {
        info->isBindMobile = bound;
        UserModel::get().saveUserInfo(*info);
    }
}

void reportBind(bool success, const QString &content = {})
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::hlfDialogBindCellPhone;
    args.status = success ? TrackStatus::success : TrackStatus::failed;
    if (!content.isEmpty()) {
        args.content = content;
    }
    TrackManager::click(TrackClick::bindCellPhoneBindingNow, args);
}
} // namespace

QCoro::Task<int> bindingSendVerifyCode(QString phone, VerifyCodeType type)
{
    std::optional<BaseResponse<ordered_json>> response;
    try {
        // A number that cannot be encrypted throws here, inside the try block, so no request goes
        // out and the user sees the network text.
        ordered_json body = encryptedPhoneBody(phone);
        body["biz"] = int(type);
        // The body must be complete before this call, which signs with it; a field added later
        // would not be covered.
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::get, &body);
        UserLoginApi api = getUserLoginClient();
        response = co_await api.bindSendVerifyCode(query, body);
    } catch (...) {
        qCCritical(lcLogin).noquote() << "binding code request failed:" << describeFailure(std::current_exception());
    }
    if (!response) {
        toast(kNetworkFailure);
        co_return -1;
    }
    // A reply without a status becomes -1, which is neither 200 nor 552, so it is toasted and
    // returned like a refusal.
    const int status = int(response->status.value_or(-1));
    if (status != 200 && status != 552) {
        const QString message = response->commonMapMsg();
        toast(message.isEmpty() ? QStringLiteral("验证码发送失败，请重试") : message);
    }
    co_return status;
}

QCoro::Task<bool> bindingMobile(QString phone, QString code, VerifyCodeType type)
{
    std::optional<BaseResponse<ordered_json>> response;
    try {
        ordered_json body = encryptedPhoneBody(phone);
        body["code"] = code.toStdString();
        body["biz"] = int(type);
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::get, &body);
        UserLoginApi api = getUserLoginClient();
        response = co_await api.bindingMobile(query, body);
    } catch (...) {
        qCCritical(lcLogin).noquote() << "binding request failed:" << describeFailure(std::current_exception());
    }
    if (!response) {
        reportBind(false, kNetworkFailure);
        toast(kNetworkFailure);
        co_return false;
    }
    // An optional without a value never equals 200, so a reply lacking its status counts as a
    // failed binding.
    if (response->status == 200) {
        markBound(true);
        co_return true;
    }
    QString message = response->commonMapMsg();
    if (message.isEmpty()) {
        message = QStringLiteral("绑定失败，请重试");
    }
    reportBind(false, message);
    toast(message);
    co_return false;
}

QCoro::Task<bool> unBindingMobile(QString phone)
{
    std::optional<BaseResponse<ordered_json>> response;
    try {
        ordered_json params = ordered_json::object();
        params["mobile"] = phone.toStdString();
        // Here the number travels in the signed query as plain text, not in an encrypted body.
        const ordered_json query = BaseRequestParams().makeSignMap(&params);
        UserLoginApi api = getDevUserLoginClient();
        response = co_await api.unBindingMobile(query);
    } catch (...) {
        // The failure text may carry the address, whose query holds the number: not logged.
        qCCritical(lcLogin) << "unbinding request failed";
    }
    if (!response) {
        toast(kNetworkFailure);
        co_return false;
    }
    if (response->status == 200) {
        markBound(false);
        co_return true;
    }
    toast(NetException::response(EnvelopeHead(*response)).ret());
    co_return false;
}
