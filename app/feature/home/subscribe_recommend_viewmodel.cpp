#include "feature/home/subscribe_recommend_viewmodel.h"

#include "common/base/new_base_repository.h"
#include "common/event_bus/event_bus_util.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/comment/comment_events.h"
#include "feature/home/feed_cell_rules.h"
#include "feature/home/read_history/feed_dao_proxy.h"
#include "feature/home/user_feed_api.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
// Status other than 200, or 200 without data.
struct FailedReply {
    EnvelopeHead head;
};
} // namespace

SubscribeRecommendViewmodel::SubscribeRecommendViewmodel(QObject *parent)
    : SubscribeRecommendViewmodel(DataType::topicOnly, {}, parent)
{
}

SubscribeRecommendViewmodel::SubscribeRecommendViewmodel(DataType type, QString topicId, QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_dataType(type)
    , m_topicId(std::move(topicId))
{
    createController();
    EventBusUtil::listen<CommentFeedEvent>(this, [this](const CommentFeedEvent &e) { onCommentEvent(e); });
}

void SubscribeRecommendViewmodel::setDataTypeValue(int type)
{
    m_dataType = type == int(DataType::recommendOnly) ? DataType::recommendOnly : DataType::topicOnly;
}

void SubscribeRecommendViewmodel::setTopicId(const QString &id)
{
    m_topicId = id;
}

void SubscribeRecommendViewmodel::setShowLoading(bool show)
{
    if (m_showLoading != show) {
        m_showLoading = show;
        rebuild();
    }
}

bool SubscribeRecommendViewmodel::isFeedEmpty() const
{
    return m_dataType == DataType::recommendOnly ? m_recommendList.empty() : m_userFeedList.empty();
}

QCoro::Task<void> SubscribeRecommendViewmodel::parseCertainFeed(FeedPtr feed)
{
    feed->currentPage = CurrentPage::homeSubscribeFeedPage;
    try {
        co_await FeedDaoProxy::get().parseReadFeed(feed);
    } catch (...) {
        qCInfo(lcApp).noquote() << "home feed: read history lookup failed, item left unmarked:"
                                << describeFailure(std::current_exception());
    }
}

QCoro::Task<std::vector<SubscribeRecommendViewmodel::FeedPtr>> SubscribeRecommendViewmodel::fetchPage(bool recommend)
{
    std::vector<FeedPtr> result;
    try {
        ordered_json entries = ordered_json::object();
        entries["limit"] = 20;
        const QString cursor = recommend ? m_recommendCursor : m_userFeedCursor;
        if (!cursor.isEmpty()) {
            entries["cursor"] = cursor.toStdString();
        }
        if (!recommend && !m_topicId.isEmpty()) {
            entries["topicId"] = m_topicId.toStdString();
        }
        const ordered_json query = BaseRequestParams().makeSignMap(&entries);
        QPointer<SubscribeRecommendViewmodel> self(this);
        UserFeedApi api = NetManager::client<UserFeedApi>();
        BaseResponse<RcmdFeedData> reply;
        if (recommend) {
            reply = co_await api.getRecommendList(query);
        } else {
            reply = co_await api.getUserFeedList(query);
        }
        if (reply.status != 200 || !reply.data) {
            throw FailedReply { reply };
        }
        if (!self) {
            co_return result;
        }
        RcmdFeedData &data = *reply.data;
        if (recommend) {
            m_recommendHasMore = data.hasMore.value_or(false);
            m_recommendCursor = data.cursor.value_or(QString());
        } else {
            m_userFeedHasMore = data.hasMore.value_or(false);
            m_userFeedCursor = data.cursor.value_or(QString());
        }
        if (data.data) {
            result.reserve(data.data->size());
            for (FeedBeanData &feed : *data.data) {
                result.push_back(std::make_shared<FeedBeanData>(std::move(feed)));
            }
            for (const FeedPtr &feed : result) {
                co_await parseCertainFeed(feed);
            }
        }
    } catch (const NetException &) {
        throw;
    } catch (const FailedReply &failed) {
        throw NetException::response(failed.head);
    } catch (...) {
        throw NetException::fromError(describeFailure(std::current_exception()));
    }
    co_return result;
}

QCoro::Task<std::vector<SubscribeRecommendViewmodel::FeedPtr>> SubscribeRecommendViewmodel::getUserFeedList()
{
    return fetchPage(false);
}

QCoro::Task<std::vector<SubscribeRecommendViewmodel::FeedPtr>> SubscribeRecommendViewmodel::getRecommendList()
{
    return fetchPage(true);
}

void SubscribeRecommendViewmodel::showFailureToast()
{
    QObject *target = GlobalScreenUtils::context ? GlobalScreenUtils::context.data() : context();
    if (target) {
        QZToastUtils::showToast(target, QString::fromUtf8(kNetworkToast));
    }
}

QCoro::Task<std::optional<std::vector<SubscribeRecommendViewmodel::FeedPtr>>> SubscribeRecommendViewmodel::fetchPage(const char *what)
{
    QPointer<SubscribeRecommendViewmodel> self(this);
    std::optional<std::vector<FeedPtr>> page;
    try {
        if (m_dataType == DataType::recommendOnly) {
            page = co_await getRecommendList();
        } else {
            page = co_await getUserFeedList();
        }
    } catch (const NetException &e) {
        if (self) {
            qCCritical(lcApp).noquote() << "home feed" << what << "failed:" << e.toString();
        }
    }
    co_return page;
}

QCoro::Task<void> SubscribeRecommendViewmodel::refresh()
{
    if (m_isRequesting || isDisposed()) {
        co_return;
    }
    m_isRequesting = true;
    bool noMore = true;
    bool hasMoreNow = false;
    bool gotItems = false;
    m_recommendCursor.clear();
    m_userFeedCursor.clear();
    QPointer<SubscribeRecommendViewmodel> self(this);
    const bool recommend = m_dataType == DataType::recommendOnly;
    std::optional<std::vector<FeedPtr>> page = co_await fetchPage("refresh");
    if (!self) {
        co_return;
    }
    if (page) {
        std::vector<FeedPtr> &other = recommend ? m_userFeedList : m_recommendList;
        std::vector<FeedPtr> &mine = recommend ? m_recommendList : m_userFeedList;
        const bool more = recommend ? m_recommendHasMore : m_userFeedHasMore;
        other.clear();
        noMore = !more;
        hasMoreNow = more;
        if (!page->empty()) {
            mine = std::move(*page);
            gotItems = true;
        }
        m_hasData = gotItems;
        m_blankStatus = gotItems ? BlankPageStatus::none : BlankPageStatus::noDataError;
    } else {
        m_blankStatus = BlankPageStatus::noNetworkError;
        showFailureToast();
    }
    if (!isDisposed()) {
        controller()->finishRefresh();
        if (hasMoreNow) {
            controller()->resetLoadState();
        } else {
            controller()->finishLoad(noMore);
        }
    }
    m_isFirstLoading = false;
    m_showLoading = false;
    m_isRequesting = false;
    rebuild();
}

QCoro::Task<void> SubscribeRecommendViewmodel::loadMore()
{
    if (m_isRequesting || isDisposed()) {
        co_return;
    }
    m_isRequesting = true;
    bool noMore = false;
    QPointer<SubscribeRecommendViewmodel> self(this);
    const bool recommend = m_dataType == DataType::recommendOnly;
    const std::optional<std::vector<FeedPtr>> page = co_await fetchPage("load-more");
    if (!self) {
        co_return;
    }
    if (page) {
        std::vector<FeedPtr> &mine = recommend ? m_recommendList : m_userFeedList;
        mine.insert(mine.end(), page->begin(), page->end());
        noMore = !(recommend ? m_recommendHasMore : m_userFeedHasMore);
    } else {
        showFailureToast();
    }
    m_isRequesting = false;
    if (!isDisposed()) {
        controller()->finishLoad(noMore);
    }
    rebuild();
}

void SubscribeRecommendViewmodel::reset()
{
    m_hasData = false;
    m_isFirstLoading = true;
    m_showLoading = true;
    m_topicId.clear();
    m_blankStatus = BlankPageStatus::none;
}

void SubscribeRecommendViewmodel::dispose()
{
    QZSetStateBaseVM::dispose();
}

SubscribeRecommendViewmodel::FeedPtr SubscribeRecommendViewmodel::rowAt(bool recommend, int row) const
{
    const std::vector<FeedPtr> &list = recommend ? m_recommendList : m_userFeedList;
    if (row < 0 || row >= int(list.size())) {
        return nullptr;
    }
    return list[size_t(row)];
}

QVariant SubscribeRecommendViewmodel::userFeedAt(int row) const
{
    const FeedPtr feed = rowAt(false, row);
    return feed ? QVariant::fromValue(*feed) : QVariant();
}

QVariant SubscribeRecommendViewmodel::recommendAt(int row) const
{
    const FeedPtr feed = rowAt(true, row);
    return feed ? QVariant::fromValue(*feed) : QVariant();
}

void SubscribeRecommendViewmodel::markTapped(bool recommend, int row)
{
    if (const FeedPtr feed = rowAt(recommend, row)) {
        FeedCellRules::applyTap(*feed);
        ++m_revision;
        Q_EMIT revisionChanged();
    }
}

void SubscribeRecommendViewmodel::markTopicSubscribed(bool recommend, int row)
{
    if (const FeedPtr feed = rowAt(recommend, row); feed && feed->topic) {
        feed->topic->isSubscribedOld = feed->topic->isSubscribedNew = true;
    }
}

QString SubscribeRecommendViewmodel::exposureText(bool recommend, int row, const QString &pageTopicId) const
{
    const FeedPtr feed = rowAt(recommend, row);
    if (!feed || !feed->id) {
        return {};
    }
    QString topic = pageTopicId;
    if (topic.isEmpty()) {
        if (!feed->topic || !feed->topic->id) {
            return {};
        }
        topic = QString::number(*feed->topic->id);
    }
    return topic + QLatin1Char('_') + QString::number(*feed->id);
}

qint64 SubscribeRecommendViewmodel::newestDisplayTime() const
{
    if (m_userFeedList.empty()) {
        return 0;
    }
    return m_userFeedList.front()->displayTime.value_or(0);
}

void SubscribeRecommendViewmodel::onCommentEvent(const CommentFeedEvent &event)
{
    // The footers follow the event themselves; the records follow here, quietly, so a cell built
    // again later shows the same count.
    for (auto *list : { &m_userFeedList, &m_recommendList }) {
        for (const FeedPtr &feed : *list) {
            if (feed->id && *feed->id == event.feedId) {
                FeedCellRules::applyCommentEvent(*feed, event);
            }
        }
    }
}
