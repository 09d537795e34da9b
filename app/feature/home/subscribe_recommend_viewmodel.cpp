/*
 * Turns one page of a feed into rows of a list model. fetchPage signs the query, awaits the reply
 * and turns its failures into NetException; tryFetchPage reduces such a failure to an empty
 * optional; liveRows exchanges the answered items for shared live instances; refresh and loadMore
 * put those into the list and report to the refresh controller. Both pick their list before the
 * request and keep to it afterwards, and both check a QPointer after the await, because the view
 * model can be destroyed while a request runs.
 */
#include "feature/home/subscribe_recommend_viewmodel.h"

#include "common/base/new_base_repository.h"
#include "common/live/live_records.h"
#include "common/net/base_request_params.h"
#include "common/net/net_exception.h"
#include "common/net/net_manager.h"
#include "common/read_history/feed_dao_proxy.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/comment/live_comment_counts.h"
#include "feature/feed_cell/feed_cell_rules.h"
#include "feature/home/user_feed_api.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {
// Status other than 200, or 200 without data.
struct FailedReply {
    // Keeps only the envelope head, which is what the handler in fetchPage needs to build its
    // NetException.
    EnvelopeHead head;
};
} // namespace

// Starts on the subscribed feed without a topic id, so the request carries no topic filter.
SubscribeRecommendViewmodel::SubscribeRecommendViewmodel(QObject *parent)
    : SubscribeRecommendViewmodel(DataType::topicOnly, {}, parent)
{
}

SubscribeRecommendViewmodel::SubscribeRecommendViewmodel(DataType type, QString topicId, QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_dataType(type)
    , m_topicId(std::move(topicId))
    , m_userFeeds(new LiveFeedListModel(CurrentPage::homeSubscribeFeedPage, this))
    , m_recommends(new LiveFeedListModel(CurrentPage::homeSubscribeFeedPage, this))
{
    // refresh and loadMore use controller() without a null check, so it is created before either
    // can run.
    createController();
    LiveCommentCounts::ensure();
}

void SubscribeRecommendViewmodel::setDataTypeValue(int type)
{
    // Any number other than recommendOnly selects the subscribed feed. Only the choice changes
    // here: the rows of both lists stay, and the next refresh loads the chosen feed.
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
    // Looks only at the list of the current feed type. Rows the other list still holds do not
    // count.
    return m_dataType == DataType::recommendOnly ? m_recommends->count() == 0 : m_userFeeds->count() == 0;
}

QCoro::Task<void> SubscribeRecommendViewmodel::parseCertainFeed(FeedPtr feed)
{
    // Set before the lookup, so the item carries its page even when the read history fails.
    feed->currentPage = CurrentPage::homeSubscribeFeedPage;
    try {
        co_await FeedDaoProxy::get().parseReadFeed(feed);
    } catch (...) {
        // The exception ends here because fetchPage awaits this inside its own try block: one that
        // escaped would become a NetException and discard the whole page for one item.
        qCInfo(lcApp).noquote() << "home feed: read history lookup failed, item left unmarked:"
                                << describeFailure(std::current_exception());
    }
}

QCoro::Task<SubscribeRecommendViewmodel::Page> SubscribeRecommendViewmodel::fetchPage(bool recommend, QString cursor)
{
    // Members are read only while the query is built. After the first await the code works on
    // locals, parameters and a static method, so it can finish even when the view model is gone.
    Page result;
    try {
        ordered_json entries = ordered_json::object();
        entries["limit"] = 20;
        // Without a cursor the key is left out altogether, which asks for the first page.
        if (!cursor.isEmpty()) {
            entries["cursor"] = cursor.toStdString();
        }
        // The topic filter belongs to the subscribed feed; a topic id that is set has no effect on
        // the recommended one.
        if (!recommend && !m_topicId.isEmpty()) {
            entries["topicId"] = m_topicId.toStdString();
        }
        // Signing comes last, once the optional entries are in place, so that the signed map
        // covers them.
        const ordered_json query = BaseRequestParams().makeSignMap(&entries);
        UserFeedApi api = NetManager::client<UserFeedApi>();
        BaseResponse<RcmdFeedData> reply;
        if (recommend) {
            reply = co_await api.getRecommendList(query);
        } else {
            reply = co_await api.getUserFeedList(query);
        }
        // Thrown to the handler below, so a status of 500 and a status of 200 with no data leave
        // this method the same way, as a NetException made from the reply's head.
        if (reply.status != 200 || !reply.data) {
            throw FailedReply { reply };
        }
        RcmdFeedData &data = *reply.data;
        // A missing has-more counts as false, so an incomplete answer ends the paging instead of
        // asking on.
        result.hasMore = data.hasMore.value_or(false);
        result.cursor = data.cursor.value_or(QString());
        if (data.data) {
            result.feeds.reserve(data.data->size());
            for (FeedBeanData &feed : *data.data) {
                // The items are moved out of the reply, so data.data holds only moved-from values
                // after this loop.
                result.feeds.push_back(std::make_shared<FeedBeanData>(std::move(feed)));
            }
            for (const FeedPtr &feed : result.feeds) {
                // The lookups run one after another, and the page is returned only after the last
                // one. Rows therefore never appear first and get their read mark from this lookup
                // later.
                co_await parseCertainFeed(feed);
            }
        }
    } catch (const NetException &) {
        // Passed on unchanged. This handler has to stand before the catch-all, which would wrap
        // the exception a second time and lose its kind.
        throw;
    } catch (const FailedReply &failed) {
        throw NetException::response(failed.head);
    } catch (...) {
        // Anything else that is thrown, a JSON error for instance, becomes a NetException too.
        // tryFetchPage relies on this, since it catches no other type.
        throw NetException::fromError(describeFailure(std::current_exception()));
    }
    co_return result;
}

QCoro::Task<SubscribeRecommendViewmodel::Page> SubscribeRecommendViewmodel::getUserFeedList(QString cursor)
{
    return fetchPage(false, std::move(cursor));
}

QCoro::Task<SubscribeRecommendViewmodel::Page> SubscribeRecommendViewmodel::getRecommendList(QString cursor)
{
    return fetchPage(true, std::move(cursor));
}

void SubscribeRecommendViewmodel::showFailureToast()
{
    // The global screen context comes first and the view model's own is the fallback; with
    // neither, no toast appears.
    QObject *target = GlobalScreenUtils::context() ? GlobalScreenUtils::context() : context();
    if (target) {
        QZToastUtils::showToast(target, QString::fromUtf8(kNetworkToast));
    }
}

QCoro::Task<std::optional<SubscribeRecommendViewmodel::Page>> SubscribeRecommendViewmodel::tryFetchPage(
    bool recommend, QString cursor, const char *what)
{
    // Guards the log line only: a failure that arrives after the view model is gone is not logged,
    // and the caller makes its own check.
    QPointer<SubscribeRecommendViewmodel> self(this);
    std::optional<Page> page;
    try {
        page = co_await fetchPage(recommend, std::move(cursor));
    } catch (const NetException &e) {
        if (self) {
            qCCritical(lcApp).noquote() << "home feed" << what << "failed:" << e.toString();
        }
    }
    co_return page;
}

LiveListModel::Rows SubscribeRecommendViewmodel::liveRows(const Page &page, bool recommend, TopicHold &topics)
{
    // Yields one row per item in page order. Repeats are not removed here; loadMore does that
    // against the rows already in its list.
    LiveListModel::Rows rows;
    rows.reserve(qsizetype(page.feeds.size()));
    for (const FeedPtr &feed : page.feeds) {
        // A fresh answer: an instance another screen holds takes its values and redraws there too.
        const QSharedPointer<LiveFeed> live = LiveRecords::get().updateFeed(*feed);
        rows.append(live);
        if (!recommend) {
            continue;
        }
        const std::optional<FeedBeanDataTopic> &t = feed->topic;
        // The first item with a topic id decides. If items 1 and 4 share topic 7, item 1 inserts
        // it and item 4 finds it held. In loadMore the hold already has the earlier pages' topics,
        // so those are not merged again.
        if (t && t->id && !topics.contains(*t->id)) {
            TopicBeanData topic(t->id, t->title, t->description, t->icon, std::nullopt, t->kind);
            // isSubscribedNew takes precedence, and isSubscribedOld is used only in its place.
            topic.setIsSubscribed(t->isSubscribedNew ? t->isSubscribedNew : t->isSubscribedOld);
            // The item's topic line is a summary: it merges into the live topic, so what it carries
            // (this session's subscription) shows and a fuller instance keeps the rest.
            topics.insert(*t->id, LiveRecords::get().updateTopic(topic));
        }
    }
    return rows;
}

QCoro::Task<void> SubscribeRecommendViewmodel::refresh()
{
    // Tests both lists, so a load-more running on either feed also blocks a refresh.
    if (isRequesting() || isDisposed()) {
        co_return;
    }
    // Fixed before the await: the feed type can be changed while the request runs, and the answer
    // must still go to the list it was asked for.
    const bool recommend = m_dataType == DataType::recommendOnly;
    LiveListModel *mine = recommend ? m_recommends : m_userFeeds;
    LiveListModel *other = recommend ? m_userFeeds : m_recommends;
    // Begun before the first suspension, so a second call meets the guard above. While the view
    // model lives, finishRefresh, finishLoadMore or finishFailure closes the request.
    mine->beginRequest();
    QPointer<SubscribeRecommendViewmodel> self(this);
    // A refresh always asks for the first page.
    std::optional<Page> page = co_await tryFetchPage(recommend, QString(), "refresh");
    if (!self) {
        co_return;
    }
    bool noMore = true;
    bool hasMoreNow = false;
    if (page) {
        // The other feed is emptied only once an answer is there; a failed refresh leaves both
        // lists' rows alone. The topic hold serves the recommended rows, so it goes with them.
        other->clear();
        if (!recommend) {
            m_recommendTopics.clear();
        }
        noMore = !page->hasMore;
        hasMoreNow = page->hasMore;
        // An empty cursor is stored as none, which loadMore reads as nothing further to ask for.
        const std::optional<QString> cursor = page->cursor.isEmpty() ? std::nullopt : std::optional(page->cursor);
        m_hasData = !page->feeds.empty();
        if (m_hasData) {
            // The topics of the rows going stay held until the new rows hold theirs.
            TopicHold topics;
            LiveListModel::Rows rows = liveRows(*page, recommend, topics);
            if (recommend) {
                // After the swap the local hold has the old topics. It is destroyed at the end of
                // this block, after finishRefresh has replaced the rows.
                m_recommendTopics.swap(topics);
            }
            mine->finishRefresh(std::move(rows), cursor, page->hasMore);
        } else {
            // An empty first page keeps the items on screen: only the paging state is taken.
            mine->finishLoadMore({}, cursor, page->hasMore);
        }
        m_blankStatus = m_hasData ? BlankPageStatus::none : BlankPageStatus::noDataError;
    } else {
        mine->finishFailure();
        m_blankStatus = BlankPageStatus::noNetworkError;
        showFailureToast();
    }
    // A page may be disposed while its view model still exists. The lists and flags are then still
    // updated, but the controller is left alone.
    if (!isDisposed()) {
        controller()->finishRefresh();
        // A page with more to come resets the load state so that loading can start again. A last
        // page and a failed request both reach finishLoad with noMore true.
        if (hasMoreNow) {
            controller()->resetLoadState();
        } else {
            controller()->finishLoad(noMore);
        }
    }
    m_isFirstLoading = false;
    m_showLoading = false;
    rebuild();
}

QCoro::Task<void> SubscribeRecommendViewmodel::loadMore()
{
    if (isRequesting() || isDisposed()) {
        co_return;
    }
    const bool recommend = m_dataType == DataType::recommendOnly;
    LiveListModel *mine = recommend ? m_recommends : m_userFeeds;
    // The next page is the one after the last page's cursor. Without one, or once the last page
    // said there is no more, nothing is asked: a request without a cursor answers the first page.
    if (!mine->hasMore() || !mine->cursor()) {
        // The controller still gets its answer, so a load it has started does not stay open.
        controller()->finishLoad(true);
        co_return;
    }
    // Copied now because it is compared with the returned cursor after the await.
    const QString asked = *mine->cursor();
    mine->beginRequest();
    QPointer<SubscribeRecommendViewmodel> self(this);
    const std::optional<Page> page = co_await tryFetchPage(recommend, asked, "load-more");
    if (!self) {
        co_return;
    }
    // Stays false when the request fails, so the controller is not told that the list has ended,
    // unlike after a failed refresh.
    bool noMore = false;
    if (page) {
        // A page that hands back the cursor it was asked with would be asked again and again.
        const bool hasMore = page->hasMore && page->cursor != asked;
        const std::optional<QString> cursor = page->cursor.isEmpty() ? std::nullopt : std::optional(page->cursor);
        // Passes the member hold itself, so new topics join those of the earlier pages instead of
        // replacing them.
        LiveListModel::Rows rows = liveRows(*page, recommend, m_recommendTopics);
        // An item already shown stays on its row: a page that repeats it appends it no second time.
        rows.removeIf([mine](const QSharedPointer<LiveRecord> &row) { return mine->rows().contains(row); });
        mine->finishLoadMore(std::move(rows), cursor, hasMore);
        noMore = !hasMore;
    } else {
        mine->finishFailure();
        showFailureToast();
    }
    if (!isDisposed()) {
        controller()->finishLoad(noMore);
    }
    rebuild();
}

void SubscribeRecommendViewmodel::reset()
{
    // Returns the flags to their first-load values and drops the topic. The rows, their cursors
    // and the feed type stay, and no request is started.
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

QSharedPointer<LiveFeed> SubscribeRecommendViewmodel::rowAt(bool recommend, int row) const
{
    return (recommend ? m_recommends : m_userFeeds)->at<LiveFeed>(row);
}

QSharedPointer<LiveFeed> SubscribeRecommendViewmodel::userFeed(int row) const
{
    return rowAt(false, row);
}

QSharedPointer<LiveFeed> SubscribeRecommendViewmodel::recommend(int row) const
{
    return rowAt(true, row);
}

LiveTopic *SubscribeRecommendViewmodel::recommendTopicOf(LiveFeed *feed) const
{
    // A null feed is treated like an item without a topic. The conditional yields a temporary
    // optional, which the reference keeps alive to the end of the method.
    const std::optional<FeedBeanDataTopic> &topic = feed ? feed->record()->topic : std::nullopt;
    if (!topic || !topic->id) {
        return nullptr;
    }
    // The detail page may have given the item a fresher topic, which another screen may hold live.
    const QSharedPointer<LiveTopic> held = m_recommendTopics.value(*topic->id);
    return held ? held.data() : LiveRecords::get().topic(*topic->id).data();
}

void SubscribeRecommendViewmodel::markTapped(bool recommend, int row)
{
    if (const QSharedPointer<LiveFeed> feed = rowAt(recommend, row)) {
        feed->markRead(true);
    }
}

void SubscribeRecommendViewmodel::markTopicSubscribed(bool recommend, int row)
{
    const QSharedPointer<LiveFeed> feed = rowAt(recommend, row);
    // Nothing is marked for a row outside the list, or for an item whose topic is absent or has no
    // id.
    if (feed && feed->record()->topic && feed->record()->topic->id) {
        feed->setTopicSubscribed(*feed->record()->topic->id, true);
    }
}

QString SubscribeRecommendViewmodel::exposureText(bool recommend, int row, const QString &pageTopicId) const
{
    const QSharedPointer<LiveFeed> live = rowAt(recommend, row);
    if (!live || !live->record()->id) {
        return {};
    }
    QString topic = pageTopicId;
    // The page's own topic goes before the item's: with page topic "12" and item text "345" the
    // result is "12_345", whatever topic the item has. An item without a topic gives "" only when
    // the page names none.
    if (topic.isEmpty()) {
        topic = live->topicId();
        if (topic.isEmpty()) {
            return {};
        }
    }
    return topic + QLatin1Char('_') + live->idText();
}

qint64 SubscribeRecommendViewmodel::newestDisplayTime() const
{
    const QSharedPointer<LiveFeed> first = userFeed(0);
    // An empty list and a first item without a time both give 0, so callers cannot tell them
    // apart.
    return first ? first->record()->displayTime.value_or(0) : 0;
}
