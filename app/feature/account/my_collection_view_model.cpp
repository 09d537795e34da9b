#include "feature/account/my_collection_view_model.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/collection_event.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/account/collection_api.h"
#include "feature/home/feed_cell_rules.h"

#include <QPointer>

using nlohmann::ordered_json;

MyCollectionViewModel::MyCollectionViewModel(QObject *parent)
    : BaseViewModel(parent)
    , m_feeds(new AccountFeedListModel(&_list, this))
{
    EventBusUtil::listen<CollectionEvent>(
        this, [this](const CollectionEvent &event) { applyCollectionEvent(event.feedId, event.isCollection); });
}

QCoro::Task<void> MyCollectionViewModel::getList(bool loadMore)
{
    if (_isBusy) {
        co_return;
    }
    _isBusy = true;
    if (!loadMore) {
        _cursor = 0;
    }
    QPointer<MyCollectionViewModel> self(this);
    std::optional<BaseResponse<CollectionFeedsBean>> reply;
    try {
        ordered_json map = ordered_json::object();
        map["limit"] = "20";
        map["min_cursor"] = _cursor;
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
        if (!loadMore) {
            _list.clear();
            _blankStatus = BlankPageStatus::noNetworkError;
        }
    } else if (reply->status != 200) {
        if (!loadMore) {
            _blankStatus = BlankPageStatus::noNetworkError;
        }
    } else {
        std::vector<FeedBeanData> page;
        if (reply->data && reply->data->data) {
            page = std::move(*reply->data->data);
        }
        for (FeedBeanData &feed : page) {
            feed.currentPage = CurrentPage::myCollection;
            feed.setIsCollected(true);
        }
        if (loadMore) {
            for (FeedBeanData &feed : page) {
                _list.push_back(std::move(feed));
            }
        } else {
            _list = std::move(page);
            _blankStatus = _list.empty() ? BlankPageStatus::noDataError : BlankPageStatus::none;
        }
        _hasMore = reply->data ? reply->data->hasMore.value_or(false) : false;
        _cursor = reply->data ? reply->data->minCursor.value_or(0) : 0;
    }
    _isBusy = false;
    m_feeds->reload();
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

QCoro::Task<void> MyCollectionViewModel::finishAfter(bool refresh, QPointer<EasyRefreshController> controller)
{
    QPointer<MyCollectionViewModel> self(this);
    co_await getList(!refresh);
    if (!self || !controller) {
        co_return;
    }
    if (refresh) {
        controller->qzFinishRefresh(_hasMore);
    } else {
        controller->qzFinishLoad(_hasMore);
    }
}

QVariant MyCollectionViewModel::tapFeed(int row)
{
    if (row < 0 || row >= int(_list.size())) {
        return {};
    }
    FeedCellRules::applyTap(_list[size_t(row)]);
    m_feeds->rowChanged(row);
    return QVariant::fromValue(_list[size_t(row)]);
}

void MyCollectionViewModel::setCollectedAt(int row, bool collected)
{
    if (row < 0 || row >= int(_list.size())) {
        return;
    }
    _list[size_t(row)].setIsCollected(collected);
    m_feeds->rowChanged(row);
    notifyListeners();
}

void MyCollectionViewModel::applyCollectionEvent(qint64 feedId, bool collected)
{
    for (size_t i = 0; i < _list.size(); ++i) {
        if (_list[i].id == feedId) {
            _list[i].setIsCollected(collected);
            m_feeds->rowChanged(int(i));
            notifyListeners();
            return;
        }
    }
}

void MyCollectionViewModel::redraw()
{
    m_feeds->reload();
    notifyListeners();
}
