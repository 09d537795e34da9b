#pragma once

#include "common/session/protected_store.h"
#include "model/user/user_bean_data.h"
#include "model/user/user_info.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class SessionStore;

// The process-wide session: the logged-in user's id and token and the profile. Both are kept in
// the platform's credential store under "user" and "user_info" (never in the preferences or any
// other file) and read once at start-up by `load`. The token never reaches a log line.
class UserModel : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kUserKey = "user";
    static constexpr auto kUserInfoKey = "user_info";

    static UserModel &get();

    // How long `load` waits for the credential store before start-up goes on without the session.
    static constexpr int kReadTimeoutMs = 3000;

    // Reads both entries from the store, for the fields still empty. Finishes when the store has
    // answered or after the read time-out, whichever comes first; a store that answers after the
    // time-out still brings the session in then, with `lateSessionArrived` and LoginEvent(1), so
    // pages built without it read it again. A failure is logged and leaves the user logged out.
    QCoro::Task<void> load();
    // True while a load has neither been answered nor timed out.
    bool isLoading() const { return m_loading; }
    // Returns once no load is pending (at once when none is).
    QCoro::Task<void> waitUntilLoaded();

    std::optional<UserBeanData> getUserData() const { return _userData; }
    std::optional<UserInfo> getUserInfo() const { return _userInfo; }
    QString getToken() const;
    bool isTokenEmpty() const;
    // Names the session held now: a number of its own for each login and for a session read from
    // the store, 0 while nobody is logged in. A request keeps the one it was sent with, so a refusal
    // that arrives after the session changed can tell that it speaks of another one.
    quint64 sessionTag() const { return m_sessionTag; }
    bool isTokenNotEmpty() const { return !isTokenEmpty(); }

    // None is ignored. The store write runs in the background, in order with the others. A token
    // that could not go into a header as it is (see isUsableToken), or a user id that names no
    // user (see isUsableUid), is refused: nothing changes and the result is false.
    bool saveUserData(std::optional<UserBeanData> data);
    // The back end's tokens are a few dozen characters. A longer one can only have been made up or
    // cut short on the way (a reply's texts are kept to their first 10,000 characters), and would
    // go out with every request.
    static constexpr qsizetype kMaxTokenLength = 4096;
    // Whether `token` may be sent in "Authorization": visible ASCII only, at most kMaxTokenLength
    // characters. A line break in it would add headers of the server's choosing to every later
    // request.
    static bool isUsableToken(const QString &token);
    // Whether `uid` can name a user: absent, or 1 to 2^63 - 2. A number past 2^63 - 1 reads as
    // 2^63 - 1, so that value says only that the reply's number was out of range.
    static bool isUsableUid(std::optional<qint64> uid);
    void saveUserInfo(UserInfo info);

    // Logs out: forgets both values at once, removes both entries, then fires LoginEvent(0). With
    // nobody logged in (and no stored session still on its way) it changes and announces nothing.
    QCoro::Task<void> clearUserData();
    // Logs out as clearUserData does, but only while `session` (a sessionTag) is still the one held:
    // a refusal of a request sent before a logout and a new login never ends the new session, and
    // one sent with no session (0) ends none. Returns whether it logged out.
    bool clearSession(quint64 session);

    // The phone builds cancel the share platform's authorisation on logout; the share
    // subsystem installs it. A failure fails clearUserData before LoginEvent is fired.
    static void setCancelShareAuthorization(std::function<QCoro::Task<void>()> cancel);

    // Tests: start over with `store` in place of the platform's credential store.
    static void resetForTest(std::unique_ptr<ProtectedStore> store);
    static void setReadTimeoutForTest(int ms);
    SessionStore *store() const { return m_store.get(); }

Q_SIGNALS:
    // The user data or the profile changed.
    void sessionChanged();
    // A pending load was answered or timed out.
    void loadFinished();
    // A stored session came in after its load had timed out (start-up went on without it).
    void lateSessionArrived();

private:
    UserModel();
    void persist(QString key, std::optional<QString> value);
    static QCoro::Task<void> persistTask(SessionStore *store, QString key, std::optional<QString> value);
    static std::optional<nlohmann::ordered_json> decodeEntry(const std::optional<QString> &text, const char *key);
    QCoro::Task<void> readStored(SessionStore *store, quint64 load, quint64 generation);
    void finishLoad(quint64 load);

    std::unique_ptr<SessionStore> m_store;
    std::optional<UserBeanData> _userData;
    std::optional<UserInfo> _userInfo;
    bool m_loading = false;
    // Which load is pending; a stale answer or time-out of an earlier one changes nothing.
    quint64 m_loadId = 0;
    // Bumped by every save and logout: a late answer never overwrites what happened meanwhile.
    quint64 m_generation = 0;
    quint64 m_sessionTag = 0;
    quint64 m_lastSessionTag = 0;
    int m_readTimeoutMs = kReadTimeoutMs;
    // The loads whose store read has not answered yet: a timed-out one may still bring a session in.
    QSet<quint64> m_readsPending;
};
