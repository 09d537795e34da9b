/*
 * Plays the account side of the back end: signs numbers in and out, reports the profile and binds
 * a mobile number, without sending a code to anyone. Requests that carry a number pass phoneOf
 * first and, where a code is due, are then compared with kSampleLoginCode. A sign-in makes a token
 * and files it with its User in SampleState; the profile, logout, deregister and bind handlers
 * find their way back to that record from the request.
 */
#include "login_routes.h"

#include "common/const/const_strings.h"
#include "fake_backend.h"
#include "sample_state.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRandomGenerator>
#include <memory>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Null data leaves the "data" key out instead of sending a null. An empty message becomes 成功, so a
// refusal has to pass its own text along with its status.
FakeBackend::Reply envelope(const ordered_json &data, int status = 200, const QString &message = {})
{
    ordered_json reply = ordered_json::object();
    reply["status"] = status;
    reply["message"] = message.isEmpty() ? std::string("成功") : message.toStdString();
    if (!data.is_null()) {
        reply["data"] = data;
    }
    return FakeBackend::Reply::json(QByteArray::fromStdString(reply.dump()));
}

// Parsing runs with exceptions off: a broken body gives a discarded value, which is not an object,
// so callers get {} and their value() defaults. A missing "code_type", for one, reads as 0.
ordered_json bodyOf(const FakeBackend::Received &request)
{
    const auto json
        = ordered_json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr, false);
    return json.is_object() ? json : ordered_json::object();
}

// No value stands for both a body that cannot be decrypted and a number that is not a legal one,
// so the handlers give the single answer 1002 for either.
std::optional<QString> phoneOf(const FakeBackend::Received &request)
{
    const std::optional<QString> phone = FakeBackend::decryptPhone(request.body);
    if (!phone || !isChinaPhoneLegal(*phone)) {
        return std::nullopt;
    }
    return phone;
}

// 20 random bytes written as 40 hex digits. The buffer may start uninitialised because the loop
// fills each byte, bounded(256) giving 0 to 255.
QString newToken()
{
    QByteArray bytes(20, Qt::Uninitialized);
    for (char &b : bytes) {
        b = char(QRandomGenerator::system()->bounded(256));
    }
    return QString::fromLatin1(bytes.toHex());
}

QString avatarUrl(const FakeBackend &backend)
{
    return backend.baseUrl() + QStringLiteral("/static/avatar/reader.png");
}

FakeBackend::Reply wrongPhone()
{
    return envelope(nullptr, 1002, QStringLiteral("手机号格式不正确"));
}

FakeBackend::Reply wrongCode()
{
    return envelope(nullptr, 1001, QStringLiteral("验证码错误，请重新输入"));
}

} // namespace

void installLoginRoutes(FakeBackend &backend)
{
    // The handlers keep these raw pointers, so the state and the back end must live as long as the
    // routes do.
    SampleState *accounts = &SampleState::of(backend, QString());
    FakeBackend *server = &backend;

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/auth/mb/send_code"),
        [](const FakeBackend::Received &request) {
            if (!phoneOf(request)) {
                return wrongPhone();
            }
            // Type 2 is the voice call; it changes the wording of the answer and nothing else.
            const int type = bodyOf(request).value("code_type", 0);
            return envelope(
                nullptr, 200, type == 2 ? QStringLiteral("语音验证码已拨出") : QStringLiteral("验证码已发送"));
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/auth/mb/verify_code"),
        [accounts, server](const FakeBackend::Received &request) {
            const std::optional<QString> phone = phoneOf(request);
            if (!phone) {
                return wrongPhone();
            }
            // Checked before uidForPhone and signIn, so a wrong code leaves no session behind.
            if (bodyOf(request).value("code", std::string()) != kSampleLoginCode) {
                return wrongCode();
            }
            const qint64 uid = accounts->uidForPhone(*phone);
            // kSampleUnboundPhone counts as unbound until markBound has recorded its uid; after
            // that, a new sign-in with it reports bound too.
            const bool bound = *phone != QLatin1String(kSampleUnboundPhone) || accounts->hasBound(uid);
            // The nickname ends in the last four digits: 13800000001 becomes 读者0001.
            const SampleState::User user { uid, QStringLiteral("读者") + phone->right(4), bound, *phone };
            const QString token = newToken();
            accounts->signIn(token, user);
            ordered_json data = ordered_json::object();
            data["uid"] = uid;
            data["nickname"] = user.nickname.toStdString();
            data["avatar"] = avatarUrl(*server).toStdString();
            data["token"] = token.toStdString();
            data["is_bind_mobile"] = bound;
            return envelope(data);
        });

    // Without a user the reply still has status 200 but holds just the avatar, with no uid,
    // nickname or binding flag.
    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/v1/user/info/"),
        [accounts, server](const FakeBackend::Received &request) {
            // This run's session, else an earlier run's (the sample reader); an ended one is
            // refused by the state's filter.
            const std::optional<SampleState::User> user = accounts->userOf(request);
            ordered_json data = ordered_json::object();
            if (user) {
                data["uid"] = user->uid;
                data["nickname"] = user->nickname.toStdString();
                data["is_bind_mobile"] = user->bound;
            }
            data["avatar"] = avatarUrl(*server).toStdString();
            return envelope(data);
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/logout/"),
        [accounts](const FakeBackend::Received &request) {
            accounts->signOut(SampleState::tokenOf(request));
            // The text travels as "data"; "message" keeps its default.
            return envelope("退出登录成功");
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/deregister"),
        [accounts](const FakeBackend::Received &request) {
            accounts->cancelAccount(SampleState::tokenOf(request));
            return envelope(nullptr);
        });

    // Binding: a number ending in 0000 belongs to another account (552) unless the binding is
    // forced ("biz" 2).
    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/mb/send_code/"),
        [](const FakeBackend::Received &request) {
            const std::optional<QString> phone = phoneOf(request);
            if (!phone) {
                return wrongPhone();
            }
            // 13900010000 with "biz" 1 is answered 552, with "biz" 2 it gets its code.
            if (phone->endsWith(QLatin1String("0000")) && bodyOf(request).value("biz", 0) != 2) {
                return envelope(nullptr, 552, QStringLiteral("该手机号已注册"));
            }
            return envelope(nullptr, 200, QStringLiteral("验证码已发送"));
        });

    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/mb/bind/"),
        [accounts](const FakeBackend::Received &request) {
            if (!phoneOf(request)) {
                return wrongPhone();
            }
            if (bodyOf(request).value("code", std::string()) != kSampleLoginCode) {
                return wrongCode();
            }
            // Two records change: the flag in the live session, so this token is bound at once,
            // and the mark by uid, which verify_code reads when the same account signs in again.
            if (SampleState::User *user = accounts->session(SampleState::tokenOf(request))) {
                user->bound = true;
                accounts->markBound(user->uid);
            }
            return envelope(nullptr, 200, QStringLiteral("绑定成功"));
        });

    backend.route(QStringLiteral("GET"), QStringLiteral("/tarvo/api/internal/user/v1/mobile/unbind/"),
        [](const FakeBackend::Received &) { return envelope(nullptr); });

    // Platform sign-ins: any authorisation gives the sample reader.
    const auto signIn = [accounts](const FakeBackend::Received &) {
        // Each sign-in gets its own token, though all of them share kReaderUid. The session starts
        // unbound, so the bind route has something to change.
        const QString token = newToken();
        accounts->signIn(
            token, SampleState::User { SampleState::kReaderUid, QString::fromUtf16(SampleState::kReaderName), false });
        ordered_json data = ordered_json::object();
        data["uid"] = SampleState::kReaderUid;
        data["token"] = token.toStdString();
        return envelope(data);
    };
    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/auth/apple/"), signIn);
    backend.route(QStringLiteral("POST"), QStringLiteral("/tarvo/api/v1/user/auth/wechat_app/"), signIn);
}
