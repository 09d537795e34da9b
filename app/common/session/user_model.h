#pragma once

#include "common/session/protected_store.h"
#include "model/user/user_bean_data.h"
#include "model/user/user_info.h"

#include <QObject>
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

    // Reads both entries from the store, for the fields still empty. Start-up awaits it before
    // anything asks for the token; a failure is logged and leaves the user logged out.
    QCoro::Task<void> load();

    std::optional<UserBeanData> getUserData() const { return _userData; }
    std::optional<UserInfo> getUserInfo() const { return _userInfo; }
    QString getToken() const;
    bool isTokenEmpty() const;
    bool isTokenNotEmpty() const { return !isTokenEmpty(); }

    // None is ignored. The store write runs in the background, in order with the others.
    void saveUserData(std::optional<UserBeanData> data);
    void saveUserInfo(UserInfo info);

    // Logs out: forgets both values at once, removes both entries, then fires LoginEvent(0).
    QCoro::Task<void> clearUserData();

    // The phone builds cancel the share platform's authorisation on logout; the share
    // subsystem installs it. A failure fails clearUserData before LoginEvent is fired.
    static void setCancelShareAuthorization(std::function<QCoro::Task<void>()> cancel);

    // Tests: start over with `store` in place of the platform's credential store.
    static void resetForTest(std::unique_ptr<ProtectedStore> store);
    SessionStore *store() const { return m_store.get(); }

Q_SIGNALS:
    // The user data or the profile changed.
    void sessionChanged();

private:
    UserModel();
    void persist(QString key, std::optional<QString> value);
    static QCoro::Task<void> persistTask(SessionStore *store, QString key, std::optional<QString> value);
    static std::optional<nlohmann::ordered_json> decodeEntry(const std::optional<QString> &text, const char *key);

    std::unique_ptr<SessionStore> m_store;
    std::optional<UserBeanData> _userData;
    std::optional<UserInfo> _userInfo;
};
