#pragma once

#include "model/user/user_bean_data.h"

#include <QLoggingCategory>
#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcorotask.h>

Q_DECLARE_LOGGING_CATEGORY(lcLogin)

// How a login code is delivered ("code_type").
enum class GetCodeType { message = 1, voice = 2 };
// The kind of phone binding ("biz"): a free number, or one another account holds (which the
// back end then cancels).
enum class VerifyCodeType { normalBind = 1, forceBind = 2 };

// What the host reports after a sign-in through the platform's account service; the fields the
// login uses.
struct AppleSignInReply {
    std::optional<QString> name;
    std::optional<QString> user;
    std::optional<QString> identityToken;
    std::optional<QString> authorizationCode;
};

// What the host reports after a sign-in through the platform's account service.
struct AppleSignInResult {
    bool success = false;
    QString reason;
    AppleSignInReply reply;
};

// What the login needs of the shell; installed at start-up. Unset hooks do nothing (and the
// platform sign-in counts as unsupported).
struct LoginHooks {
    // CidManager.updateCid with the operation type (2 login, 3 logout), started without waiting.
    static std::function<void(int opType)> updateCid;
    // The host's answers about the platform's account service.
    static std::function<QCoro::Task<bool>()> supportAppleSignIn;
    static std::function<QCoro::Task<AppleSignInResult>()> appleSign;
};

// The login operations. They show nothing; every failure reaches the caller as a NetException
// whose text the screens show. Phone numbers are the 11 digits without spaces; neither they nor
// codes nor tokens are ever written to a log.

// True once the back end sent the code; never false (a refusal is a NetException).
QCoro::Task<bool> sendLoginVerifyCode(GetCodeType type, QString phone);
// Checks the code; on success stores the credentials, then the profile of the reply.
QCoro::Task<bool> verifyLoginCode(QString code, QString phone);
// WeChat sign-in with the authorisation's three texts.
QCoro::Task<std::optional<UserBeanData>> login(QString openId, QString accessToken, QString refreshToken);
// Sign-in with the platform's account service.
QCoro::Task<std::optional<UserBeanData>> appleLoginNet(AppleSignInReply reply);
// "退出登录成功" once the back end accepted the logout. The caller clears the session.
QCoro::Task<QString> logout();

// The body entry that carries a phone number: {asciiAdd(): qzEncrypter(phone)}. Throws
// std::runtime_error when the number cannot be encrypted (no usable key).
nlohmann::ordered_json encryptedPhoneBody(const QString &phone);

// The analytics record of a sign-in attempt (click type "1" WeChat, "2" Apple).
void reportLoginAttempt(bool success, const QString &clickType, const QString &content = {});
