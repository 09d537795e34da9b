/*
 * Turns a failed request into the one text a toast shows and carries out what certain statuses
 * entail. response() and fromError() fill the fields and then call handleMsg(), which picks the
 * text from them; withMessage() picks its text itself and bypasses that switch. A 403 ends a
 * session by two routes: replyRead(), as a reply is decoded, and endRefusedSession(), when an
 * exception is built from the envelope.
 */
#include "common/net/net_exception.h"

#include "common/session/user_model.h"
#include "common/utils/log.h"

#include <nlohmann/json.hpp>

namespace {
// Empty until setSubscriptionNotice() installs a callback, so handleMsg() tests it before calling;
// an empty std::function would throw when called.
NetException::SubscriptionNotice &subscriptionNotice()
{
    static NetException::SubscriptionNotice notice;
    return notice;
}
} // namespace

void NetException::setSubscriptionNotice(SubscriptionNotice notice)
{
    subscriptionNotice() = std::move(notice);
}

NetException NetException::response(std::optional<EnvelopeHead> envelope, const QString &extraData)
{
    NetException e;
    e.m_envelope = std::move(envelope);
    if (!extraData.isEmpty()) {
        e.m_extraData = extraData;
    }
    // Must come last: the switch reads m_envelope, and the 601 and 602 branches pass m_extraData
    // on as the topic id.
    e.handleMsg();
    return e;
}

NetException NetException::fromError(const QString &error)
{
    NetException e;
    e.m_error = error;
    e.handleMsg();
    return e;
}

NetException NetException::withMessage(std::optional<EnvelopeHead> envelope, const QString &fallback)
{
    NetException e;
    // Read before the move below, which leaves `envelope` without its contents.
    const QString message = envelope ? envelope->commonMapMsg() : QString();
    e.m_envelope = std::move(envelope);
    e.m_ret = message.isEmpty() ? fallback : message;
    return e;
}

void NetException::endRefusedSession(std::optional<quint64> session)
{
    // The session the request went out with ends now; requests still running finish without the
    // token. A refusal of a request sent before the last login (or with no session) says nothing
    // of the session held now. An envelope read from a reply has ended its session already.
    if (!session) {
        // An envelope that names no session ends whichever one is held. A tag of 0 is not this
        // case: it is a value and goes to clearSession().
        UserModel::get().clearUserData();
    } else if (!UserModel::get().clearSession(*session) && UserModel::get().sessionTag() != 0) {
        qCInfo(lcNet) << "a refusal that speaks for another session (or for none) leaves the session as it is";
    }
}

void NetException::replyRead(const nlohmann::ordered_json &reply, quint64 session)
{
    const auto status = reply.find("status");
    // The type test comes before get(), which throws on a string. A missing status, or one written
    // as "403" or 403.0, ends nothing.
    if (status != reply.end() && status->is_number_integer() && status->get<qint64>() == 403) {
        UserModel::get().clearSession(session);
    }
}

void NetException::handleMsg()
{
    if (m_error) {
        m_ret = QStringLiteral("网络开小差了，刷新试试～");
        return;
    }
    // An envelope without a status counts as no envelope; the switch below dereferences both and
    // relies on this return.
    if (!m_envelope || !m_envelope->status) {
        m_ret = QStringLiteral("网络异常");
        return;
    }
    switch (*m_envelope->status) {
    case 400:
        m_ret = QStringLiteral("参数错误");
        break;
    case 403:
        m_ret = m_envelope->desc ? *m_envelope->desc : QStringLiteral("网络异常");
        endRefusedSession(m_envelope->sentWithSession);
        break;
    case 500:
        m_ret = QStringLiteral("用户信息更新失败");
        break;
    case 501:
        m_ret = QStringLiteral("用户无权限");
        break;
    case 502:
        m_ret = QStringLiteral("修改设置失败");
        break;
    case 600:
        m_ret = QStringLiteral("主题不见啦，先看看其他主题吧~");
        break;
    case 601:
        m_ret = QStringLiteral("您已订阅该主题");
        if (subscriptionNotice()) {
            subscriptionNotice()(true, m_extraData);
        }
        break;
    case 602:
        m_ret = QStringLiteral("您还未订阅该主题哦");
        if (subscriptionNotice()) {
            subscriptionNotice()(false, m_extraData);
        }
        break;
    case 603:
        m_ret = QStringLiteral("该主题已下线，无法订阅了…");
        break;
    case 604:
        m_ret = QStringLiteral("下线主题禁止推送");
        break;
    case 605:
        m_ret = QStringLiteral("该主题不是精选");
        break;
    case 700:
        m_ret = QStringLiteral("内容不见啦，先看看其他内容吧~");
        break;
    // A status without a text of its own shows the envelope's message, and the fixed text when
    // that is empty.
    default: {
        const QString common = m_envelope->commonMapMsg();
        m_ret = common.isEmpty() ? QStringLiteral("unknown exception") : common;
    }
    }
}
