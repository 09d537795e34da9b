#pragma once

#include "common/device/push_client_id.h"

#include <QObject>
#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The process-wide owner of the push client id ("cid"), which is also the device id of requests
// and analytics. The id is asked of the back end once per installation and kept in the
// preferences; it is reported again, with the user and the push token, at start-up and after each
// login and logout.
class CidManager
{
public:
    static constexpr auto kCidKey = "cid_key";

    // Why an update is sent.
    enum OpType { opStartUp = 1, opLogin = 2, opLogout = 3 };

    static CidManager &_getInstance();

    // The id lives in PushClientId, where requests and analytics read it.
    QString cid() const { return PushClientId::value(); }
    void setCid(const QString &cid) { PushClientId::set(cid); }
    std::optional<QString> pushToken() const { return m_pushToken; }

    // The id once known. Asks the back end when none is stored and keeps trying, 2 s apart (3 s
    // while offline), until it has one; completes only then, or with an empty id once stopped.
    QCoro::Task<QString> getCid();
    // Keeps the id in memory and, when the preferences are open, under "cid_key".
    QCoro::Task<void> saveCid(QString cid);
    // Waits before the next attempt, then runs a new getCid.
    QCoro::Task<QString> retryGetCid(QString reason);
    // Reports the id with the operation type; completes once the request is sent, not answered.
    QCoro::Task<void> updateCid(int opType);
    void savePushToken(QString token) { m_pushToken = std::move(token); }

    // Ends the retries and the waits for good, as the program quits (it runs by itself then): a
    // waiting getCid completes with an empty id and updateCid returns without sending.
    void stop();
    bool stopped() const { return m_stopped; }

    // Whether the machine is offline, for the retry rhythm. The default asks QNetworkInformation
    // (no backend loaded counts as online).
    std::function<bool()> isOffline;

    // Tests: shorter waits, and a fresh state (not stopped).
    void setDelaysForTest(int retryOnlineMs, int retryOfflineMs, int pushTokenWaitMs);
    void resetForTest();

private:
    CidManager();

    struct Attempt {
        std::optional<QString> cid;
        QString reason; // why no id came back
    };
    QCoro::Task<Attempt> _attempt();
    // False when the wait ended because the manager stopped.
    QCoro::Task<bool> _waitBeforeRetry(QString reason);
    struct Wait;
    void _logRetryReason(const QString &reason);
    static QCoro::Task<void> _sendUpdate(nlohmann::ordered_json query);

    std::optional<QString> m_pushToken;
    QObject m_timerContext; // owns the timers of the waits
    std::vector<Wait *> m_waits; // suspended until their time or until stop()
    bool m_stopped = false;
    int m_retryOnlineMs = 2000;
    int m_retryOfflineMs = 3000;
    int m_pushTokenWaitMs = 4000;
    // The retry log is thinned out: a reason is logged when it changes and then at the 2nd, 4th,
    // 8th, ... failure in a row, so a long outage does not fill the log every 2 seconds.
    int m_failuresInRow = 0;
    QString m_loggedPlatformId;
    QString m_lastLoggedReason;
};
