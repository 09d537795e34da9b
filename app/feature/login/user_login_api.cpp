/*
 * Each account call becomes one fetchEnvelope request: the method fixes the verb, the path
 * constant and the type that the response data takes, and passes on what the caller prepared.
 * Query and body come in by value and are moved along, so nothing is kept here between calls. The
 * two free functions decide which host a client talks to.
 */
#include "feature/login/user_login_api.h"

#include "common/config/build_settings.h"
#include "common/net/base_response_impl.h"
#include "common/net/net_manager.h"

using nlohmann::ordered_json;

UserLoginApi getUserLoginClient()
{
    return NetManager::client<UserLoginApi>();
}

UserLoginApi getDevUserLoginClient()
{
    // The address is looked up in the build settings on each call and selects the HTTP client; the
    // endpoints themselves stay the same as for the normal client.
    return UserLoginApi(NetManager::getHttpClient(BuildSettings::string(QString::fromLatin1(SettingKeys::apiDev))));
}

QCoro::Task<BaseResponse<ordered_json>> UserLoginApi::sendCode(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, "POST", kSendCodePath, std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<VerifyLoginCodeResult>> UserLoginApi::verifyCode(ordered_json query, ordered_json body)
{
    return fetchEnvelope<VerifyLoginCodeResult>(*this, "POST", kVerifyCodePath, std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<UserBeanData>> UserLoginApi::appleLogin(ordered_json query, ordered_json body)
{
    return fetchEnvelope<UserBeanData>(*this, "POST", kAppleLoginPath, std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<UserBeanData>> UserLoginApi::login(ordered_json query, ordered_json body)
{
    return fetchEnvelope<UserBeanData>(*this, "POST", kWeChatLoginPath, std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<QString>> UserLoginApi::logout(ordered_json query)
{
    // The body is fixed here, so the caller has to sign the query over the text of an empty
    // object, "{}", and not over a missing body.
    return fetchEnvelope<QString>(*this, "POST", kLogoutPath, std::move(query), ordered_json::object());
}

QCoro::Task<BaseResponse<ordered_json>> UserLoginApi::deRegister(ordered_json query)
{
    return fetchEnvelope<ordered_json>(*this, "POST", kDeRegisterPath, std::move(query), ordered_json::object());
}

QCoro::Task<BaseResponse<ordered_json>> UserLoginApi::bindSendVerifyCode(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, "POST", kBindSendCodePath, std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> UserLoginApi::bindingMobile(ordered_json query, ordered_json body)
{
    return fetchEnvelope<ordered_json>(*this, "POST", kBindPath, std::move(query), std::move(body));
}

QCoro::Task<BaseResponse<ordered_json>> UserLoginApi::unBindingMobile(ordered_json query)
{
    // The number to unbind travels in the query, since this is a GET; the body argument is just an
    // empty object.
    return fetchEnvelope<ordered_json>(*this, "GET", kUnbindPath, std::move(query), ordered_json::object());
}
