#include "shell/cid/cid_manager.h"

#include "common/base/new_base_repository.h"
#include "common/device/device_utils.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/network_state/network_utils.h"
#include "common/platform/host_platform.h"
#include "common/session/user_model.h"
#include "common/utils/app_quit.h"
#include "common/utils/log.h"
#include "common/utils/sp_utils.h"
#include "shell/cid/push_api.h"

#include <QNetworkInformation>
#include <QTimer>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Offline only when the platform says so; a state that cannot be read counts as online, so the
// retry keeps its normal rhythm.
bool networkInformationSaysOffline()
{
    try {
        return NetworkUtils::checkConnectivity() == ConnectivityResult::none;
    } catch (const ConnectivityError &) {
        return false;
    }
}

bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

struct PlatformId {
    QString id;
    QString emptyReason;
};

// The id this installation is known by to the platform: the Android id, the advertising id on iOS,
// and the device id the host reports everywhere else.
PlatformId platformId()
{
    if (HostPlatform::isAndroid()) {
        const auto &info = DeviceUtils::_andDeviceInfo;
        return { info && info->androidId ? *info->androidId : QString(), QStringLiteral("androidId isEmpty") };
    }
    if (HostPlatform::isIOS()) {
        const auto &info = DeviceUtils::_iosDeviceInfo;
        return { info && info->idfa ? *info->idfa : QString(), QStringLiteral("iOS idfa isEmpty") };
    }
    const auto &info = DeviceUtils::_pcDeviceInfo;
    return { info && info->deviceId ? *info->deviceId : QString(), QStringLiteral("pc deviceId isEmpty") };
}

} // namespace

// A wait of `ms` that stop() ends early; it gives false then. Used as a named local of the frame,
// which the manager lists while it is suspended.
struct CidManager::Wait {
    CidManager *owner;
    int ms;
    std::coroutine_handle<> waiter {};
    QTimer *timer = nullptr;

    bool await_ready() const noexcept { return owner->m_stopped; }
    void await_suspend(std::coroutine_handle<> h)
    {
        waiter = h;
        timer = new QTimer(&owner->m_timerContext);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            timer->deleteLater();
            resume();
        });
        owner->m_waits.push_back(this);
        timer->start(ms);
    }
    bool await_resume() const noexcept { return !owner->m_stopped; }

    void cancel()
    {
        delete timer;
        resume();
    }

private:
    void resume()
    {
        auto &waits = owner->m_waits;
        waits.erase(std::remove(waits.begin(), waits.end(), this), waits.end());
        std::exchange(waiter, {}).resume(); // may free this wait with its frame
    }
};

CidManager::CidManager()
    : isOffline(networkInformationSaysOffline)
{
    // A wait still running when the event loop ends would stay suspended for good.
    AppQuit::whenQuitting([this] { stop(); });
}

void CidManager::stop()
{
    m_stopped = true;
    // One at a time: what a resumed wait runs may end others.
    while (!m_waits.empty()) {
        m_waits.front()->cancel();
    }
}

CidManager &CidManager::_getInstance()
{
    // Never destroyed: what it holds of Qt (objects, timers) must not go in the static destructors,
    // after the application object and Qt's own statics.
    static auto *instance = new CidManager;
    return *instance;
}

void CidManager::setDelaysForTest(int retryOnlineMs, int retryOfflineMs, int pushTokenWaitMs)
{
    m_retryOnlineMs = retryOnlineMs;
    m_retryOfflineMs = retryOfflineMs;
    m_pushTokenWaitMs = pushTokenWaitMs;
}

void CidManager::resetForTest()
{
    PushClientId::set({});
    m_pushToken.reset();
    isOffline = networkInformationSaysOffline;
    setDelaysForTest(2000, 3000, 4000);
    m_failuresInRow = 0;
    m_lastLoggedReason.clear();
    m_loggedPlatformId.clear();
    m_stopped = false;
}

// A loop rather than the retry calling getCid again: an outage of hours would otherwise build a
// chain of thousands of nested coroutine frames.
QCoro::Task<QString> CidManager::getCid()
{
    for (;;) {
        if (m_stopped) {
            co_return QString();
        }
        Attempt attempt = co_await _attempt();
        if (attempt.cid) {
            m_failuresInRow = 0;
            m_lastLoggedReason.clear();
            QString id = *attempt.cid;
            co_return id;
        }
        const bool waited = co_await _waitBeforeRetry(attempt.reason);
        if (!waited) {
            co_return QString();
        }
    }
}

QCoro::Task<CidManager::Attempt> CidManager::_attempt()
{
    if (const QString known = PushClientId::value(); !known.isEmpty()) {
        Attempt result { known, {} };
        co_return result;
    }
    if (!SpUtils::isOpen()) {
        co_await SpUtils::init(); // a store that cannot be opened fails getCid with its error
    }
    const std::optional<QString> stored = SpUtils::getString(QString::fromLatin1(kCidKey));
    // An empty id a store holds is used as it is.
    if (stored && !stored->isEmpty() && !PushClientId::isWellFormed(*stored)) {
        // Kept by an earlier version from a reply of the wrong type: counts as none.
        SpUtils::remove(QString::fromLatin1(kCidKey));
    } else if (stored) {
        PushClientId::set(*stored);
        Attempt result { *stored, {} };
        co_return result;
    }

    const PlatformId platform = platformId();
    if (platform.id.isEmpty()) {
        Attempt result { std::nullopt, platform.emptyReason };
        co_return result;
    }
    // Written once per id, not with every retry (every two seconds while the request fails); the
    // failure itself is written, thinned out, by _logRetryReason.
    if (platform.id != m_loggedPlatformId) {
        m_loggedPlatformId = platform.id;
        qCInfo(lcApp).noquote() << " ====allPlatform_id=========" + platform.id;
    }

    QString failure;
    try {
        const std::string id = platform.id.toStdString();
        nlohmann::ordered_json urlMap = nlohmann::ordered_json::object();
        urlMap["cid_key"] = id;
        if (HostPlatform::isAndroid()) {
            urlMap["android_id"] = id;
        } else if (HostPlatform::isIOS()) {
            urlMap["idfa"] = id;
        }
        const nlohmann::ordered_json query = baseRequestParamsSign(&urlMap, nullptr, HttpRequestType::post);
        PushApi api = NetManager::client<PushApi>();
        BaseResponse<CidCreatBean> response = co_await api.creatCid(query);
        if (!response.isSuccess()) {
            const QString message = response.commonMapMsg();
            Attempt result { std::nullopt, QStringLiteral("接口结果错误 ") + message };
            co_return result;
        }
        if (!response.data) {
            throw ReplyFormatError { QStringLiteral("reply without data") };
        }
        const QString cid = response.data->cid.value_or(QString());
        if (cid.isEmpty()) {
            Attempt result { std::nullopt, QStringLiteral("接口返回bean.cid 为空") };
            co_return result;
        }
        if (!PushClientId::isWellFormed(cid)) {
            Attempt result { std::nullopt, QStringLiteral("接口返回bean.cid 格式错误") };
            co_return result;
        }
        saveCid(cid);
        Attempt result { cid, {} };
        co_return result;
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    Attempt result { std::nullopt, QStringLiteral("接口错误 ") + failure };
    co_return result;
}

void CidManager::_logRetryReason(const QString &reason)
{
    ++m_failuresInRow;
    if (reason != m_lastLoggedReason) {
        m_lastLoggedReason = reason;
        qCCritical(lcApp).noquote() << reason;
    } else if (isPowerOfTwo(m_failuresInRow)) {
        qCCritical(lcApp).noquote() << reason
                + QStringLiteral(" (still failing after %1 attempts)").arg(m_failuresInRow);
    }
}

QCoro::Task<bool> CidManager::_waitBeforeRetry(QString reason)
{
    _logRetryReason(reason);
    const bool offline = isOffline && isOffline();
    Wait wait { this, offline ? m_retryOfflineMs : m_retryOnlineMs };
    const bool waited = co_await wait;
    co_return waited;
}

QCoro::Task<QString> CidManager::retryGetCid(QString reason)
{
    const bool waited = co_await _waitBeforeRetry(reason);
    if (!waited) {
        co_return QString();
    }
    QString id = co_await getCid();
    co_return id;
}

QCoro::Task<void> CidManager::saveCid(QString cid)
{
    PushClientId::set(cid);
    if (SpUtils::isOpen()) {
        SpUtils::setString(QString::fromLatin1(kCidKey), cid);
    }
    co_return;
}

QCoro::Task<void> CidManager::updateCid(int opType)
{
    nlohmann::ordered_json urlMap = nlohmann::ordered_json::object();
    urlMap["op_type"] = opType;
    const QString id = co_await getCid();
    if (m_stopped) {
        co_return;
    }
    qCInfo(lcApp).noquote() << "getCid success===cid=========" + id;
    urlMap["cid"] = id.toStdString();
    const std::optional<UserBeanData> user = UserModel::get().getUserData();
    if (user && user->uid) {
        urlMap["uid"] = *user->uid;
    }
    if (!m_pushToken) {
        // The platform hands the token over shortly after start-up; give it one chance.
        Wait wait { this, m_pushTokenWaitMs };
        const bool waited = co_await wait;
        if (!waited) {
            co_return;
        }
    }
    if (m_pushToken) {
        urlMap["push_token"] = m_pushToken->toStdString();
    }
    const QString svd = DeviceUtils::svd();
    if (!svd.isEmpty()) {
        urlMap["svd"] = svd.toStdString();
    }
    if (const std::optional<int> spush = DeviceUtils::spush()) {
        urlMap["spush"] = *spush;
    }
    const nlohmann::ordered_json query = baseRequestParamsSign(&urlMap, nullptr, HttpRequestType::post);
    _sendUpdate(query); // runs on by itself; the reply is not read
}

QCoro::Task<void> CidManager::_sendUpdate(nlohmann::ordered_json query)
{
    try {
        PushApi api = NetManager::client<PushApi>();
        BaseResponse<nlohmann::ordered_json> response = co_await api.updateCid(query);
        Q_UNUSED(response);
    } catch (...) {
        // Nobody waits for this request, so its failure ends here, in the error log.
        qCCritical(lcApp).noquote() << "cid update failed:" << describeFailure(std::current_exception());
    }
}
