#pragma once

#include "common/net/base_response.h"

#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// The one failure of a request as pages see it: `ret` is the text shown in a toast. Building one
// for certain statuses has side effects (403 ends the session, 601/602 announce subscriptions),
// performed exactly once, when it is built.
class NetException
{
public:
    // From an envelope whose status is not 200 (or from no envelope at all).
    static NetException response(std::optional<EnvelopeHead> envelope, const QString &extraData = {});
    // From a transport failure or any error met while handling a reply.
    static NetException fromError(const QString &error);
    // From an envelope whose own message (or, when that is empty, `fallback`) is what the user
    // reads; no status side effects.
    static NetException withMessage(std::optional<EnvelopeHead> envelope, const QString &fallback);

    const std::optional<EnvelopeHead> &envelope() const { return m_envelope; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &extraData() const { return m_extraData; }
    const QString &ret() const { return m_ret; }
    QString toString() const { return m_ret; }

    // How 601/602 reach the subscription manager (installed at start-up by the shell).
    using SubscriptionNotice = std::function<void(bool subscribed, const QString &topicId)>;
    static void setSubscriptionNotice(SubscriptionNotice notice);

    // Every reply object of the back end passes here as it is read, before its caller looks at it:
    // an envelope with status 403 ends the session its request went out with (`session`, 0 for
    // none), whatever the caller makes of the answer. A page that takes any refusal as "no data"
    // still logs the user out.
    static void replyRead(const nlohmann::ordered_json &reply, quint64 session);

private:
    void handleMsg();
    // The side effect of a 403: the session the refused request went out with ends.
    static void endRefusedSession(std::optional<quint64> session);

    std::optional<EnvelopeHead> m_envelope;
    std::optional<QString> m_error;
    QString m_extraData;
    QString m_ret;
};
