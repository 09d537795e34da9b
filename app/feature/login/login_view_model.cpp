/*
 * Carries out the login requests: sending and checking a phone code, signing in through WeChat or
 * the platform account, and logging out. Each operation signs its query, awaits the reply and
 * throws a NetException unless the status is 200. Checking a code stores the session itself, while
 * the two account sign-ins only return the credentials for the caller to store. Failures of other
 * types are turned into NetException at the end of each operation, so callers have one type to
 * handle.
 */
#include "feature/login/login_view_model.h"

#include "common/base/new_base_repository.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/qz_aes_encrypt.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "feature/login/user_login_api.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcLogin, "lumo.login")

using nlohmann::ordered_json;

std::function<void(int)> LoginHooks::updateCid;
std::function<QCoro::Task<bool>()> LoginHooks::supportAppleSignIn;
std::function<QCoro::Task<AppleSignInResult>()> LoginHooks::appleSign;

namespace {
void startCidUpdate(int opType)
{
    // Calling an empty std::function throws, so an unset hook is skipped. The callers run this
    // inside their try blocks, which means an exception from the hook would turn an accepted reply
    // into a failure.
    if (LoginHooks::updateCid) {
        LoginHooks::updateCid(opType);
    }
}

// Gives NetException the envelope part of a reply, whatever type its data has.
EnvelopeHead headOf(const EnvelopeHead &response)
{
    return response;
}

// A refusal passes on unchanged; any other failure becomes the network-failure text. Both are
// logged as errors.
NetException asLoginFailure(const char *what, std::exception_ptr failure)
{
    // Rethrowing is the way to learn the type held by an exception_ptr. The pointer must not be
    // null, which holds because callers get here only after their catch block has filled it. The
    // result is returned, not thrown, so the caller has to throw it.
    try {
        std::rethrow_exception(failure);
    } catch (const NetException &e) {
        qCCritical(lcLogin).noquote() << what << "was refused:" << e.ret();
        return e;
    } catch (...) {
    }
    const QString text = describeFailure(failure);
    qCCritical(lcLogin).noquote() << what << "failed:" << text;
    return NetException::fromError(text);
}
} // namespace

ordered_json encryptedPhoneBody(const QString &phone)
{
    const QString encrypted = qzEncrypter(phone);
    // An empty result is treated as a failed encryption; going on would send a body with no number
    // in it.
    if (encrypted.isEmpty()) {
        throw std::runtime_error("the phone number could not be encrypted");
    }
    ordered_json body = ordered_json::object();
    body[asciiAdd().toStdString()] = encrypted.toStdString();
    return body;
}

void reportLoginAttempt(bool success, const QString &clickType, const QString &content)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::login;
    args.loginStatue = success ? TrackLoginStatus::success : TrackLoginStatus::failed;
    args.clickType = clickType;
    if (!content.isEmpty()) {
        args.content = content;
    }
    // Reads the profile stored at the moment of the call. A missing profile and a profile without
    // the flag both count as not bound and give "0".
    const auto info = UserModel::get().getUserInfo();
    args.referId = info && info->isBindMobile.value_or(false) ? QStringLiteral("1") : QStringLiteral("0");
    TrackManager::click(TrackClick::login, args);
}

QCoro::Task<bool> sendLoginVerifyCode(GetCodeType type, QString phone)
{
    std::exception_ptr failure;
    try {
        ordered_json body = encryptedPhoneBody(phone);
        body["code_type"] = int(type);
        const ordered_json query = baseRequestParamsSign(nullptr, &body);
        UserLoginApi api = getUserLoginClient();
        BaseResponse<ordered_json> response = co_await api.sendCode(query, body);
        if (response.status == 200) {
            co_return true;
        }
        // Thrown into this function's own catch block. A status of 500, for example, is stored in
        // failure, logged by asLoginFailure as refused and thrown again unchanged, while a broken
        // connection takes the same path but comes out with the network-failure text.
        throw NetException::response(headOf(response));
    } catch (...) {
        failure = std::current_exception();
    }
    throw asLoginFailure("sending the login code", failure);
}

QCoro::Task<bool> verifyLoginCode(QString code, QString phone)
{
    std::exception_ptr failure;
    try {
        ordered_json body = encryptedPhoneBody(phone);
        body["code"] = code.toStdString();
        const ordered_json query = baseRequestParamsSign(nullptr, &body);
        UserLoginApi api = getUserLoginClient();
        BaseResponse<VerifyLoginCodeResult> response = co_await api.verifyCode(query, body);
        // A missing status also differs from 200, so such a reply is refused before its data is
        // looked at.
        if (response.status != 200) {
            throw NetException::response(headOf(response));
        }
        // A reply without user data is no login, whatever its status says.
        if (!response.data || !response.data->token || response.data->token->isEmpty()) {
            throw NetException::withMessage(std::nullopt, QStringLiteral("登录失败，请重试"));
        }
        // Refers into response, which stays alive until the coroutine leaves the try block.
        const VerifyLoginCodeResult &result = *response.data;
        UserBeanData user;
        user.uid = result.uid;
        user.token = result.token;
        // A token the session refuses (one that would smuggle headers into every request) is no login.
        if (!UserModel::get().saveUserData(user)) {
            throw NetException::withMessage(std::nullopt, QStringLiteral("登录失败，请重试"));
        }
        // The profile is saved only after the session has accepted the credentials, so a refused
        // token leaves the stored profile untouched.
        UserInfo info;
        info.uid = result.uid;
        info.nickname = result.nickname;
        info.avatar = result.avatar;
        info.isBindMobile = result.isBindMobile;
        UserModel::get().saveUserInfo(info);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    throw asLoginFailure("checking the login code", failure);
}

QCoro::Task<std::optional<UserBeanData>> login(QString openId, QString accessToken, QString refreshToken)
{
    std::exception_ptr failure;
    try {
        ordered_json body = ordered_json::object();
        body["openid"] = openId.toStdString();
        body["access_token"] = accessToken.toStdString();
        body["refresh_token"] = refreshToken.toStdString();
        const ordered_json query = BaseRequestParams().makeSignMap(nullptr, HttpRequestType::get, &body);
        UserLoginApi api = getUserLoginClient();
        BaseResponse<UserBeanData> response = co_await api.login(query, body);
        if (response.status != 200) {
            // Reported here because the handler below passes a NetException on without reporting
            // it. With status 401 and description "Token Expired" the text ends in
            // "errorCode=401;错误描述=token expired"; a missing status is written as 0.
            reportLoginAttempt(false, QStringLiteral("1"),
                QStringLiteral("登录失败 原因：Lumo接口请求失败：errorCode=%1;错误描述=%2")
                    .arg(response.status.value_or(0))
                    .arg(response.desc.value_or(QString()).toLower()));
            throw NetException::response(headOf(response));
        }
        startCidUpdate(2);
        co_return response.data;
    } catch (const NetException &) {
        // A refusal is already reported and has its final text. Letting it reach the code after
        // the try block would report it a second time and replace that text.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString text = describeFailure(failure);
    reportLoginAttempt(false, QStringLiteral("1"), QStringLiteral("登录失败 原因：Lumo接口请求失败：错误描述=") + text);
    qCDebug(lcLogin).noquote() << "WeChat sign-in failed:" << text;
    throw NetException::fromError(text);
}

QCoro::Task<std::optional<UserBeanData>> appleLoginNet(AppleSignInReply reply)
{
    std::exception_ptr failure;
    try {
        ordered_json body = ordered_json::object();
        // Missing fields are sent as empty strings, so these three keys are present in every
        // request; the name is left out when it is missing or empty.
        body["user_id"] = reply.user.value_or(QString()).toStdString();
        body["identity_token"] = reply.identityToken.value_or(QString()).toStdString();
        body["authorization_code"] = reply.authorizationCode.value_or(QString()).toStdString();
        if (reply.name && !reply.name->isEmpty()) {
            body["username"] = reply.name->toStdString();
        }
        const ordered_json query = baseRequestParamsSign(nullptr, &body);
        UserLoginApi api = getUserLoginClient();
        BaseResponse<UserBeanData> response = co_await api.appleLogin(query, body);
        if (response.status != 200) {
            // Makes no analytics record: appleLoginTask reports the failure when this exception
            // reaches it.
            throw NetException::response(headOf(response));
        }
        startCidUpdate(2);
        // The data may be empty even with status 200, so the caller must check it before using it.
        co_return response.data;
    } catch (const NetException &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    qCDebug(lcLogin).noquote() << "platform sign-in failed:" << describeFailure(failure);
    throw NetException::fromError(describeFailure(failure));
}

QCoro::Task<QString> logout()
{
    std::exception_ptr failure;
    try {
        const ordered_json query = baseRequestParamsSign(nullptr, nullptr, HttpRequestType::post);
        UserLoginApi api = getUserLoginClient();
        BaseResponse<QString> response = co_await api.logout(query);
        if (response.status != 200) {
            // The back end's own words, not the fixed texts of the status.
            throw NetException::withMessage(headOf(response), QStringLiteral("退出登录失败"));
        }
        // Reached only after a 200, so a refused or failed logout never calls the hook.
        startCidUpdate(3);
        co_return QStringLiteral("退出登录成功");
    } catch (const NetException &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    qCInfo(lcLogin).noquote() << "logout failed:" << describeFailure(failure);
    throw NetException::fromError(describeFailure(failure));
}
