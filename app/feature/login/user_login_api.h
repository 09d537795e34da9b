#pragma once

#include "common/net/base_response.h"
#include "common/net/net_api.h"
#include "model/user/user_bean_data.h"

#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The account endpoints: login codes, platform sign-ins, logout, account cancellation and phone
// binding. Each method takes the signed query (and, for a POST, the body whose JSON text the
// signature covers) and returns the envelope whatever its status; callers decide what failed.
class UserLoginApi : public NetApi
{
public:
    using NetApi::NetApi;
    using Json = nlohmann::ordered_json;

    // POST "/tarvo/api/v1/user/auth/mb/send_code": encrypted phone, "code_type".
    QCoro::Task<BaseResponse<Json>> sendCode(Json query, Json body);
    // POST "/tarvo/api/v1/user/auth/mb/verify_code": encrypted phone, "code".
    QCoro::Task<BaseResponse<VerifyLoginCodeResult>> verifyCode(Json query, Json body);
    // POST "/tarvo/api/v1/user/auth/apple/".
    QCoro::Task<BaseResponse<UserBeanData>> appleLogin(Json query, Json body);
    // POST "/tarvo/api/v1/user/auth/wechat_app/".
    QCoro::Task<BaseResponse<UserBeanData>> login(Json query, Json body);
    // POST "/tarvo/api/v1/user/logout/" with "{}".
    QCoro::Task<BaseResponse<QString>> logout(Json query);
    // POST "/tarvo/api/v1/user/deregister" with "{}".
    QCoro::Task<BaseResponse<Json>> deRegister(Json query);
    // POST "/tarvo/api/v1/user/mb/send_code/": encrypted phone, "biz".
    QCoro::Task<BaseResponse<Json>> bindSendVerifyCode(Json query, Json body);
    // POST "/tarvo/api/v1/user/mb/bind/": encrypted phone, "code", "biz".
    QCoro::Task<BaseResponse<Json>> bindingMobile(Json query, Json body);
    // GET "/tarvo/api/internal/user/v1/mobile/unbind/" with "mobile" in the signed query.
    QCoro::Task<BaseResponse<Json>> unBindingMobile(Json query);

    static constexpr auto kSendCodePath = "/tarvo/api/v1/user/auth/mb/send_code";
    static constexpr auto kVerifyCodePath = "/tarvo/api/v1/user/auth/mb/verify_code";
    static constexpr auto kAppleLoginPath = "/tarvo/api/v1/user/auth/apple/";
    static constexpr auto kWeChatLoginPath = "/tarvo/api/v1/user/auth/wechat_app/";
    static constexpr auto kLogoutPath = "/tarvo/api/v1/user/logout/";
    static constexpr auto kDeRegisterPath = "/tarvo/api/v1/user/deregister";
    static constexpr auto kBindSendCodePath = "/tarvo/api/v1/user/mb/send_code/";
    static constexpr auto kBindPath = "/tarvo/api/v1/user/mb/bind/";
    static constexpr auto kUnbindPath = "/tarvo/api/internal/user/v1/mobile/unbind/";
};

// A client on the shared HTTP client, pointed at the selected environment's API host.
UserLoginApi getUserLoginClient();
// A client pointed at the development environment's API host (the developer unbinding only).
UserLoginApi getDevUserLoginClient();
