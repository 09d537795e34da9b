/*
 * Fetches an item's detail through the repository and publishes the outcome to listeners as a load
 * flag and a detail record. An answer that the item is gone takes a separate, delayed path that
 * ends in closing the route. That path outlasts the call that began it, so it checks after its
 * wait whether the view model and its context still exist. Building the web address is independent
 * of this state and reads only the session and the app's configuration.
 */
#include "feature/detail/feed_detail_view_model.h"

#include "common/config/app_config.h"
#include "common/config/app_version.h"
#include "common/config/web_domain.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/session/user_model.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/detail/feed_detail_net_api.h"

#include <QCoreApplication>
#include <QUrl>
#include <chrono>
#include <nlohmann/json.hpp>
#include <qcorotimer.h>

namespace {
int g_goneDelayMs = 2000;
} // namespace

FeedDetailViewModel::FeedDetailViewModel(QObject *parent)
    : FeedDetailViewModel(0, parent)
{
}

FeedDetailViewModel::FeedDetailViewModel(qint64 feedId, QObject *parent)
    : BaseViewModel(parent)
    , _feedId(feedId)
    , repository(new FeedDetailRepository(this))
{
}

FeedDetailViewModel::~FeedDetailViewModel() = default;

QVariant FeedDetailViewModel::detailValue() const
{
    return detail ? QVariant::fromValue(*detail) : QVariant();
}

void FeedDetailViewModel::getFeedDetail(std::function<void(std::shared_ptr<FeedBeanData>)> successCallBack)
{
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    params["feedId"] = _feedId;
    repository->process(params,
        [this, successCallBack](bool success, std::optional<FeedBeanData> data, std::optional<NetException> error) {
            // Success without data still yields an empty record, so hasDetail turns true. The
            // callback runs before the listeners are told, so they see whatever it wrote into the
            // shared detail.
            if (success) {
                _loadOk = true;
                detail = std::make_shared<FeedBeanData>(data ? std::move(*data) : FeedBeanData());
                if (successCallBack) {
                    successCallBack(detail);
                }
                notifyListeners();
                return;
            }
            // The task is started and not awaited; the load flag keeps its value until the delay
            // has passed.
            if (error && error->envelope() && error->envelope()->status == 700) {
                _itemGone(error->envelope()->commonMapMsg());
                return;
            }
            _loadOk = false;
            notifyListeners();
        });
}

QCoro::Task<void> FeedDetailViewModel::_itemGone(QString message)
{
    // The view model may be destroyed during the waits below, so the id and route are copied now
    // and members are reached only through this guarded pointer afterwards.
    QPointer<FeedDetailViewModel> self(this);
    const qint64 feedId = _feedId;
    const QString route = routeId;
    if (_context) {
        QZToastUtils::showToast(_context, message);
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(g_goneDelayMs));
    // A failed removal is only logged, so the route is still closed and the listeners are still
    // told.
    try {
        co_await FeedDaoProxy::get().deleteFeed(feedId);
    } catch (const std::exception &e) {
        qCInfo(lcApp) << "read history: item not removed:" << e.what();
    } catch (...) {
        qCInfo(lcApp) << "read history: item not removed";
    }
    // A view model that was disposed (its page closed) meanwhile has dropped its context: the
    // page is not closed a second time.
    if (!self) {
        co_return;
    }
    if (self->_context) {
        Navigation::instance().closeDetailRoute(route);
    }
    self->_loadOk = false;
    self->notifyListeners();
}

std::optional<QString> FeedDetailViewModel::configUrl(const std::optional<QString> &url)
{
    if (!url) {
        return std::nullopt;
    }
    // Only the service's own https pages receive the session: an address on another host, or a
    // plain-http one, never carries the token.
    if (!WebDomain::isServiceWebAddress(*url)) {
        return url;
    }
    UserModel &user = UserModel::get();
    if (!user.isTokenNotEmpty()) {
        return url;
    }
    QString address = *url;
    // An address that already has a token is returned whole, without a uid, version or platform
    // being added.
    if (address.contains(QLatin1String("token="))) {
        return address;
    }
    // The session's values go into the query, before any fragment: after a "#" the server would
    // never see them, the page's own script would, and hash routes would break.
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    // For "/a?x=1#top" the fragment "#top" is set aside and put back after the last parameter.
    const QString fragment = hash >= 0 ? address.mid(hash) : QString();
    if (hash >= 0) {
        address.truncate(hash);
    }
    if (!address.contains(QLatin1Char('?'))) {
        address += QLatin1Char('?');
    }
    // Makes sure exactly one separator precedes the first added parameter: "/a" has become "/a?"
    // and needs none, while "/a?x=1" becomes "/a?x=1&".
    if (!address.endsWith(QLatin1Char('?')) && !address.endsWith(QLatin1Char('&'))) {
        address += QLatin1Char('&');
    }
    if (!address.contains(QLatin1String("uid="))) {
        const auto data = user.getUserData();
        // Without user data or an id in it, the address carries uid=0.
        const qint64 uid = data && data->uid ? *data->uid : 0;
        address += QStringLiteral("uid=") + QString::number(uid) + QLatin1Char('&');
    }
    const std::optional<int> platform = AppConfig::platform();
    // Encoding keeps characters of the token such as "&" or "+" from being read as query syntax;
    // "a+b" is sent as "a%2Bb". An unknown platform leaves its value empty.
    address += QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(user.getToken()))
        + QStringLiteral("&version=") + QString::fromLatin1(AppVersion::name) + QStringLiteral("&platform=")
        + (platform ? QString::number(*platform) : QString());
    return address + fragment;
}

void FeedDetailViewModel::dispose()
{
    repository->dispose();
    // A removal still waiting in _itemGone goes ahead with its copied id; only the closing of the
    // route depends on this pointer.
    _context = nullptr;
    BaseViewModel::dispose();
}

void FeedDetailViewModel::setGoneDelayForTest(int ms)
{
    g_goneDelayMs = ms;
}
