#include "common/session/user_model.h"

#include "common/event_bus/event_bus_util.h"
#include "common/platform/host_platform.h"
#include "common/session/keychain_protected_store.h"
#include "common/session/login_event.h"
#include "common/session/session_store.h"
#include "common/utils/log.h"
#include "model/generated/json/base/json_bounds.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <qcorosignal.h>

namespace {

std::function<QCoro::Task<void>()> &cancelShareAuthorization()
{
    static std::function<QCoro::Task<void>()> f;
    return f;
}

std::unique_ptr<ProtectedStore> platformStore()
{
    QString service = QCoreApplication::applicationName();
    if (service.isEmpty()) {
        service = QStringLiteral("lumo");
    }
    return std::make_unique<KeychainProtectedStore>(service);
}

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

} // namespace

UserModel::UserModel()
    : m_store(std::make_unique<SessionStore>(platformStore()))
{
}

UserModel &UserModel::get()
{
    static UserModel *instance = new UserModel;
    return *instance;
}

void UserModel::resetForTest(std::unique_ptr<ProtectedStore> store)
{
    UserModel &self = get();
    self.m_store = std::make_unique<SessionStore>(std::move(store));
    self._userData.reset();
    self._userInfo.reset();
    ++self.m_generation;
    self.m_sessionTag = 0;
    ++self.m_loadId;
    self.m_readsPending.clear();
    self.m_readTimeoutMs = kReadTimeoutMs;
    cancelShareAuthorization() = nullptr;
    if (self.m_loading) {
        self.m_loading = false;
        Q_EMIT self.loadFinished();
    }
}

void UserModel::setReadTimeoutForTest(int ms)
{
    get().m_readTimeoutMs = ms;
}

void UserModel::setCancelShareAuthorization(std::function<QCoro::Task<void>()> cancel)
{
    cancelShareAuthorization() = std::move(cancel);
}

std::optional<nlohmann::ordered_json> UserModel::decodeEntry(const std::optional<QString> &text, const char *key)
{
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    auto json = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        // Never print the entry: it holds the token.
        qCCritical(lcApp) << "session entry" << key << "is not a JSON object; ignored";
        return std::nullopt;
    }
    return json;
}

QCoro::Task<void> UserModel::load()
{
    if (!m_loading) {
        m_loading = true;
        const quint64 id = ++m_loadId;
        // A keyring behind a wallet prompt or a hung service may take its time; start-up goes on
        // without the session meanwhile, and the answer still counts when it comes.
        QTimer::singleShot(m_readTimeoutMs, this, [this, id] {
            if (m_loading && m_loadId == id) {
                qCWarning(lcApp) << "the credential store has not answered in" << m_readTimeoutMs
                                 << "ms; going on without the session until it does";
                finishLoad(id);
            }
        });
        // Started, not awaited here: it outlives the time-out.
        m_readsPending.insert(id);
        readStored(m_store.get(), id, m_generation);
    }
    co_await waitUntilLoaded();
}

QCoro::Task<void> UserModel::waitUntilLoaded()
{
    while (m_loading) {
        auto finished = qCoro(this, &UserModel::loadFinished);
        co_await finished;
    }
}

void UserModel::finishLoad(quint64 load)
{
    if (m_loading && m_loadId == load) {
        m_loading = false;
        Q_EMIT loadFinished();
    }
}

QCoro::Task<void> UserModel::readStored(SessionStore *store, quint64 load, quint64 generation)
{
    std::optional<UserBeanData> data;
    std::optional<UserInfo> info;
    try {
        if (!_userData) {
            const QString k = key(kUserKey);
            const auto text = co_await store->read(k);
            if (const auto json = decodeEntry(text, kUserKey)) {
                // A "uid" stored as decimal text reads as its number.
                try {
                    UserBeanData d;
                    {
                        // The stored session comes back whole (a token cut short would fail).
                        const JsonEngine::WholeTexts whole;
                        d.fromJson(*json);
                    }
                    if (d.token && !isUsableToken(*d.token)) {
                        qCCritical(lcApp) << "the stored token cannot be sent in a header; the user stays logged out";
                    } else if (!isUsableUid(d.uid)) {
                        qCCritical(lcApp) << "the stored user id names no user; the user stays logged out";
                    } else {
                        data = d;
                    }
                } catch (const JsonConvertError &) {
                    // Never print the entry or the error's context: the entry holds the token.
                    qCCritical(lcApp) << "the stored credentials cannot be read; the user stays logged out";
                }
            }
        }
        if (!_userInfo) {
            const QString k = key(kUserInfoKey);
            const auto text = co_await store->read(k);
            if (const auto json = decodeEntry(text, kUserInfoKey)) {
                try {
                    UserInfo i;
                    {
                        const JsonEngine::WholeTexts whole;
                        i.fromJson(*json);
                    }
                    info = i;
                } catch (const JsonConvertError &) {
                    qCCritical(lcApp) << "the stored profile cannot be read; it is ignored";
                }
            }
        }
    } catch (const ProtectedStoreError &e) {
        qCCritical(lcApp).noquote() << "cannot read the session:" << e.text;
    }
    m_readsPending.remove(load);
    const bool late = !(m_loading && m_loadId == load);
    bool arrived = false;
    if (generation != m_generation) {
        // A login or logout happened while the store was silent: it wins over the old entries.
        if (data || info) {
            qCInfo(lcApp) << "the credential store answered after the session changed; its answer is ignored";
        }
    } else {
        if (data && !_userData) {
            _userData = data;
            m_sessionTag = isTokenEmpty() ? 0 : ++m_lastSessionTag;
            arrived = isTokenNotEmpty();
            qCInfo(lcApp).noquote() << (late ? "session loaded late:" : "session loaded:") << _userData->toString();
        }
        if (info && !_userInfo) {
            _userInfo = info;
        }
    }
    finishLoad(load);
    Q_EMIT sessionChanged();
    if (arrived && late) {
        // Start-up went on logged out: pages built meanwhile read the session again, as after a
        // login. An answer within the time-out needs no event: whatever asked for it waited.
        Q_EMIT lateSessionArrived();
        EventBusUtil::fire(LoginEvent { 1 });
    }
}

QString UserModel::getToken() const
{
    return _userData && _userData->token ? *_userData->token : QString();
}

bool UserModel::isTokenEmpty() const
{
    return getToken().isEmpty();
}

bool UserModel::isUsableToken(const QString &token)
{
    return token.size() <= kMaxTokenLength
        && std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

bool UserModel::isUsableUid(std::optional<qint64> uid)
{
    return !uid || (*uid > 0 && *uid < std::numeric_limits<qint64>::max());
}

bool UserModel::saveUserData(std::optional<UserBeanData> data)
{
    if (!data) {
        return false;
    }
    if (data->token && !isUsableToken(*data->token)) {
        qCCritical(lcApp) << "a session whose token holds control or non-ASCII characters, or is too long, was refused";
        return false;
    }
    if (!isUsableUid(data->uid)) {
        qCCritical(lcApp) << "a session whose user id names no user was refused:" << *data->uid;
        return false;
    }
    // The same token saved again (a profile refresh of the session) stays the same session.
    if (isTokenEmpty() || !data->token || *data->token != getToken()) {
        m_sessionTag = data->token && !data->token->isEmpty() ? ++m_lastSessionTag : 0;
    }
    _userData = data;
    ++m_generation;
    qCInfo(lcApp).noquote() << "saveUserData:" << data->toString();
    persist(key(kUserKey), QString::fromStdString(data->toJson().dump()));
    Q_EMIT sessionChanged();
    return true;
}

void UserModel::saveUserInfo(UserInfo info)
{
    _userInfo = info;
    ++m_generation;
    persist(key(kUserInfoKey), QString::fromStdString(info.toJson().dump()));
    Q_EMIT sessionChanged();
}

void UserModel::persist(QString key, std::optional<QString> value)
{
    // Started, not awaited: the store keeps the order of writes and removals itself.
    persistTask(m_store.get(), key, value);
}

QCoro::Task<void> UserModel::persistTask(SessionStore *store, QString key, std::optional<QString> value)
{
    try {
        if (value) {
            co_await store->write(key, *value);
        } else {
            co_await store->remove(key);
        }
    } catch (const ProtectedStoreError &e) {
        qCCritical(lcApp).noquote() << "cannot store the session entry" << key << ":" << e.text;
    }
}

bool UserModel::clearSession(quint64 session)
{
    if (session == 0 || session != m_sessionTag) {
        return false;
    }
    clearUserData();
    return true;
}

QCoro::Task<void> UserModel::clearUserData()
{
    const bool loggedIn = _userData || _userInfo;
    if (!loggedIn && m_readsPending.isEmpty()) {
        // Every request refused for want of a session lands here: touching the store or telling
        // the screens again would have them reload, be refused and log out once more, without end.
        co_return;
    }
    // Cleared before the first wait, so a request started meanwhile already goes without a token.
    _userData.reset();
    _userInfo.reset();
    ++m_generation;
    m_sessionTag = 0;
    Q_EMIT sessionChanged();
    qCInfo(lcApp) << "clearUserData";

    const QString userKey = key(kUserKey);
    const QString infoKey = key(kUserInfoKey);
    const std::optional<QString> none;
    co_await persistTask(m_store.get(), userKey, none);
    co_await persistTask(m_store.get(), infoKey, none);

    if (!HostPlatform::isMacOS() && !HostPlatform::isWindows() && cancelShareAuthorization()) {
        auto cancel = cancelShareAuthorization();
        co_await cancel();
    }
    // A session still on its way from the store was never shown: it is dropped without a word.
    if (loggedIn) {
        EventBusUtil::fire(LoginEvent { 0 });
    }
}
