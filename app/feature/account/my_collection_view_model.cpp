/*
 * Loads the favourites by cursor into a list of live feeds and serves the page's taps on them.
 * refresh() and load() both go through finishAfter(), which awaits getList() and then tells the
 * refresh controller whether more rows follow. The feed list holds the rows, the cursor and the
 * guard against a second request; the view model itself adds the blank status.
 */
#include "feature/account/my_collection_view_model.h"

#include "common/base/new_base_repository.h"
#include "common/live/live_records.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/account/collection_api.h"

#include <QPointer>

using nlohmann::ordered_json;

MyCollectionViewModel::MyCollectionViewModel(QObject *parent)
    : BaseViewModel(parent)
    , m_feeds(new AccountFeedListModel(CurrentPage::myCollection, this))
{
}

qint64 MyCollectionViewModel::cursor() const
{
    // A missing or non-numeric cursor gives 0, the value a refresh sends.
    return m_feeds->cursor().value_or(QString()).toLongLong();
}

QCoro::Task<void> MyCollectionViewModel::getList(bool loadMore)
{
    // Once a request has begun, each branch below ends it with exactly one finish call on the
    // list; a new branch must do the same.
    if (!m_feeds->beginRequest()) {
        co_return;
    }
    QPointer<MyCollectionViewModel> self(this);
    std::optional<BaseResponse<CollectionFeedsBean>> reply;
    try {
        ordered_json map = ordered_json::object();
        map["limit"] = "20";
        map["min_cursor"] = loadMore ? cursor() : 0;
        const ordered_json query = BaseRequestParams().makeSignMap(&map);
        CollectionApi api = NetManager::client<CollectionApi>();
        reply = co_await api.collectionFeeds(query);
    } catch (...) {
        qCInfo(lcNet).noquote() << "favourites not loaded:" << describeFailure(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (!reply) {
        // A failed further page keeps what is shown: only the footer stops.
        if (loadMore) {
            m_feeds->finishFailure();
        } else {
            _blankStatus = BlankPageStatus::noNetworkError;
            // Empty rows go in, while the cursor and the hasMore flag are handed back as they
            // were.
            m_feeds->finishRefresh({}, m_feeds->cursor(), m_feeds->hasMore());
        }
    } else if (reply->status != 200) {
        // A further page that fails leaves the blank status alone, since it describes the outcome
        // of a refresh.
        if (!loadMore) {
            _blankStatus = BlankPageStatus::noNetworkError;
        }
        m_feeds->finishFailure();
    } else {
        LiveListModel::Rows rows;
        if (reply->data && reply->data->data) {
            for (FeedBeanData &feed : *reply->data->data) {
                // Every row of this list is a favourite, whatever the answer says.
                feed.setIsCollected(true);
                // The row is the live instance returned here, so the favourite flag has to be set
                // on the record before this call.
                rows.append(LiveRecords::get().updateFeed(feed));
            }
        }
        const bool hasMore = reply->data ? reply->data->hasMore.value_or(false) : false;
        // The list keeps its cursor as text: 1234 is stored as "1234", and cursor() turns it back
        // into a number. A missing one becomes "0".
        const QString next = QString::number(reply->data ? reply->data->minCursor.value_or(0) : 0);
        if (loadMore) {
            m_feeds->finishLoadMore(std::move(rows), next, hasMore);
        } else {
            // Has to come before the next line, which moves the rows away.
            _blankStatus = rows.isEmpty() ? BlankPageStatus::noDataError : BlankPageStatus::none;
            m_feeds->finishRefresh(std::move(rows), next, hasMore);
        }
    }
    notifyListeners();
}

void MyCollectionViewModel::refresh(EasyRefreshController *controller)
{
    finishAfter(true, controller);
}

void MyCollectionViewModel::load(EasyRefreshController *controller)
{
    finishAfter(false, controller);
}

// Both the view model and the controller may be destroyed during the request, hence the two
// guarded pointers. If another request is already running, getList() returns at once and the
// controller is finished with the present hasMore().
QCoro::Task<void> MyCollectionViewModel::finishAfter(bool refresh, QPointer<EasyRefreshController> controller)
{
    QPointer<MyCollectionViewModel> self(this);
    co_await getList(!refresh);
    if (!self || !controller) {
        co_return;
    }
    if (refresh) {
        controller->qzFinishRefresh(hasMore());
    } else {
        controller->qzFinishLoad(hasMore());
    }
}

LiveFeed *MyCollectionViewModel::tapFeed(int row)
{
    const QSharedPointer<LiveFeed> live = m_feeds->at<LiveFeed>(row);
    if (!live) {
        return nullptr;
    }
    live->markRead(true);
    // The plain pointer does not keep the feed alive; it is valid only while a shared pointer
    // elsewhere holds it.
    return live.data();
}

void MyCollectionViewModel::setCollectedAt(int row, bool collected)
{
    if (const QSharedPointer<LiveFeed> live = m_feeds->at<LiveFeed>(row)) {
        live->setCollected(collected);
    }
}

std::vector<FeedBeanData> MyCollectionViewModel::list() const
{
    std::vector<FeedBeanData> out;
    for (int row = 0; row < m_feeds->count(); ++row) {
        // Rows without a feed record are skipped, so a position in the result can differ from the
        // row number.
        if (std::optional<FeedBeanData> feed = m_feeds->feedAt(row)) {
            out.push_back(std::move(*feed));
        }
    }
    return out;
}
