#include "feature/account/my_collection_view_model.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/net_manager.h"
#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/account/collection_api.h"
#include "common/event_bus/collection_event.h"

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

void MyCollectionViewModel::toggleCollection(int row, QObject *context)
{
    toggleCollectionTask(row, context);
}

QCoro::Task<void> MyCollectionViewModel::toggleCollectionTask(int row, QPointer<QObject> context)
{
    if (row < 0 || row >= int(_list.size())) {
        co_return;
    }
    const qint64 feedId = _list[size_t(row)].id.value_or(0);
    if (_toggling.contains(feedId)) {
        co_return;
    }
    _toggling.insert(feedId);
    const bool wasCollected = _list[size_t(row)].isCollectedValue();
    QPointer<MyCollectionViewModel> self(this);
    bool done = false;
    if (wasCollected) {
        done = co_await deleteCollection(feedId);
    } else {
        done = co_await addCollection(feedId);
    }
    if (!self) {
        co_return;
    }
    _toggling.remove(feedId);
    if (context) {
        const QString text = wasCollected
            ? (done ? QStringLiteral("移除收藏成功") : QStringLiteral("移除失败，请稍后重试"))
            : (done ? QStringLiteral("收藏成功") : QStringLiteral("收藏失败"));
        QZToastUtils::showToast(context, text);
    }
    if (done) {
        // The list may have been reloaded meanwhile: the feed is found again by its id.
        applyCollectionEvent(feedId, !wasCollected);
    }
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
