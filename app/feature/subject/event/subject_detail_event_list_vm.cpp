/*
 * Loads a topic's timeline of feeds together with its chat room. The page state's first load
 * starts refreshData(), and refresh() then picks between the merged request, which brings room and
 * feeds, and the feeds-only one. Each request brackets its work with beginRequest() and a finish
 * call on the row model, then tells the refresh controller and rebuilds. Since this object can be
 * destroyed during any wait, the coroutines check a weak pointer before touching members again.
 */
#include "feature/subject/event/subject_detail_event_list_vm.h"

#include "common/net/net_exception.h"
#include "common/session/login_changes.h"
#include "common/track/track_enums.h"
#include "common/track/track_manager.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/subject/subject_api.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "model/live/live_feed.h"

SubjectDetailEventListVM::SubjectDetailEventListVM(QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_rows(new SubjectFeedListModel(CurrentPage::topicDetailPage, this))
    , m_listRows(new SubjectListRows({ SubjectListRows::Header, SubjectListRows::SectionHeader }, m_rows, this))
{
    createController();
    // The room's comments and vote carry the user's own state (voted, the choice, likes): after a
    // login change the topic page reloads, and then the room comes again with the new user's.
    listenToLoginChanges(this, [this](bool) { m_roomStale = true; });
}

void SubjectDetailEventListVM::setPageState(SubjectDetailPageState *state)
{
    if (m_pageState == state) {
        return;
    }
    if (m_pageState) {
        // Drops the former page's signal, so that its later loads do not refresh this timeline.
        disconnect(m_pageState->vm(), nullptr, this, nullptr);
    }
    m_pageState = state;
    if (state) {
        SubjectDetailViewModel *detailVM = state->vm();
        // An id already set is kept; only an empty one is taken from the page.
        if (m_topicId.isEmpty()) {
            m_topicId = detailVM->topicId();
        }
        connect(
            detailVM, &SubjectDetailViewModel::firstLoadDataChanged, this, &SubjectDetailEventListVM::onFirstLoadData);
        // The page may have loaded the topic before this timeline existed.
        if (detailVM->firstLoadData()) {
            onFirstLoadData();
        }
    }
    Q_EMIT pageStateChanged();
}

void SubjectDetailEventListVM::setAutoShowComments(bool value)
{
    if (m_autoShowComments == value) {
        return;
    }
    m_autoShowComments = value;
    rebuild();
}

void SubjectDetailEventListVM::onFirstLoadData()
{
    // Besides disposal this covers a change signal that comes without loaded data, which must not
    // start a refresh.
    if (isDisposed() || !m_pageState || !m_pageState->vm()->firstLoadData()) {
        return;
    }
    // The pointer is passed as a parameter and not captured: the lambda object is gone once this
    // statement ends, while a coroutine's parameters are copied into its frame and last across the
    // waits.
    [](QPointer<SubjectDetailEventListVM> self) -> QCoro::Task<void> {
        co_await self->refreshData();
        if (!self || self->isDisposed() || !self->m_autoShowComments) {
            co_return;
        }
        // Spent whether or not the sheet can open (without a chat room it cannot).
        self->m_autoShowComments = false;
        Q_EMIT self->autoShowCommentsRequested();
    }(this);
}

// This and the next two start a coroutine without waiting for it, for callers that cannot await.
void SubjectDetailEventListVM::startRefresh()
{
    refreshData();
}

void SubjectDetailEventListVM::startLoadMore()
{
    loadMore();
}

void SubjectDetailEventListVM::startChangeOrder()
{
    changeOrderFromPage();
}

// Fetches the topic first when the page does not have it yet, then the timeline, and finally ends
// the page's loading state, whether or not the requests succeeded.
QCoro::Task<void> SubjectDetailEventListVM::refreshData()
{
    QPointer<SubjectDetailEventListVM> self(this);
    QPointer<SubjectDetailPageState> page = m_pageState;
    if (page && !page->vm()->topicDetail()) {
        co_await page->refreshTopic();
        if (!self) {
            co_return;
        }
    }
    co_await refresh();
    if (!self) {
        co_return;
    }
    if (page) {
        page->vm()->setIsLoading(false);
    }
}

QCoro::Task<void> SubjectDetailEventListVM::refresh()
{
    if (busy() || isDisposed()) {
        co_return;
    }
    // After a failed first load there is still no room, so the next refresh asks for the merged
    // data again and not just for feeds.
    if (!m_chatRoomData || m_roomStale) {
        co_await loadMergeData();
    } else {
        co_await refreshFeeds();
    }
}

QCoro::Task<void> SubjectDetailEventListVM::loadMergeData()
{
    // A refusal means no request was opened, so there is none to finish and the method leaves at
    // once.
    if (!m_rows->beginRequest()) {
        co_return;
    }
    m_mergeRequest = true;
    rebuild();
    QPointer<SubjectDetailEventListVM> self(this);
    std::optional<SubjectDetailMergeBean> merged;
    QString failure;
    try {
        merged = co_await getSubjectMergeData(m_topicId);
    } catch (const NetException &e) {
        // The text is kept and shown later, once it is known that this object still exists.
        // Exceptions of other types are not handled here.
        failure = e.toString();
    }
    if (!self) {
        co_return;
    }
    m_mergeRequest = false;
    if (merged) {
        m_loadSuccess = true;
        m_pagingEnded = false;
        // Cleared only on success: when the reload after a login change fails, the next refresh
        // tries the merged request again.
        m_roomStale = false;
        if (m_chatRoomData) {
            // The strip, the sheet and the vote card hold this one: it takes the new room in place.
            m_chatRoomData->replace(ChatRoomData::fromMerge(*merged));
        } else {
            m_chatRoomData = new ChatRoomHolder(ChatRoomData::fromMerge(*merged), this);
        }
        if (merged->feedList) {
            m_rows->finishRefresh(
                SubjectFeedListModel::take(merged->feedList->data.value_or(std::vector<FeedBeanData>())),
                merged->feedList->cursor, merged->feedList->hasMore.value_or(false));
        } else {
            // An answer without a feed list still counts as a success, with an empty timeline and
            // no further page.
            m_rows->finishRefresh({}, std::nullopt, false);
        }
    } else {
        // With no rows to show, this makes emptyType() answer NoNet and not NoContent.
        m_loadSuccess = false;
        m_pagingEnded = true;
        showToast(failure);
        m_rows->finishFailure();
    }
    // After dispose() the rows are still brought out of their loading state, but the controller is
    // left alone.
    if (!isDisposed()) {
        controller()->qzFinishRefresh(hasMore());
    }
    rebuild();
}

// Shared by refresh and paging. A failure shows its message here and returns an empty optional, so
// callers only have to close their request; they check their own weak pointer again, as the object
// may have gone.
QCoro::Task<std::optional<TopicFeedsResult>> SubjectDetailEventListVM::fetchTimelinePage(LoadType type)
{
    QPointer<SubjectDetailEventListVM> self(this);
    // A refresh starts from the newest entry; a further page goes on from the held cursor.
    std::optional<QString> cursor;
    if (type == LoadType::loadMore) {
        cursor = m_rows->cursor();
    }
    std::optional<TopicFeedsResult> page;
    QString failure;
    try {
        page = co_await getSubjectFeedList(m_topicId, type, cursor, m_desc);
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (self && !page) {
        showToast(failure);
    }
    co_return page;
}

QCoro::Task<void> SubjectDetailEventListVM::refreshFeeds()
{
    if (!m_rows->beginRequest()) {
        co_return;
    }
    // Set for the time of the request and cleared only by a page that arrives, so a failed refresh
    // leaves paging ended.
    m_pagingEnded = true;
    rebuild();
    QPointer<SubjectDetailEventListVM> self(this);
    std::optional<TopicFeedsResult> page = co_await fetchTimelinePage(LoadType::refresh);
    if (!self) {
        co_return;
    }
    if (page) {
        m_pagingEnded = false;
        m_rows->finishRefresh(SubjectFeedListModel::take(page->data.value_or(std::vector<FeedBeanData>())),
            page->cursor, page->hasMore.value_or(false));
    } else {
        m_rows->finishFailure();
    }
    if (!isDisposed()) {
        controller()->qzFinishRefresh(hasMore());
    }
    rebuild();
}

QCoro::Task<void> SubjectDetailEventListVM::loadMore()
{
    // Without a room the merged load has not succeeded yet, and there is no timeline to continue.
    if (busy() || isDisposed() || !m_chatRoomData) {
        co_return;
    }
    // The footer can still ask after a page said there is no more (that page did not come through
    // the footer); asking again would append the last page twice.
    if (!hasMore()) {
        // The controller is answered even though nothing is fetched, so that the footer does not
        // wait for a result.
        controller()->qzFinishLoad(false);
        co_return;
    }
    m_rows->beginRequest();
    rebuild();
    QPointer<SubjectDetailEventListVM> self(this);
    std::optional<TopicFeedsResult> page = co_await fetchTimelinePage(LoadType::loadMore);
    if (!self) {
        co_return;
    }
    if (page) {
        // Unlike a refresh this adds to the rows, and the new cursor replaces the one just used.
        m_rows->finishLoadMore(SubjectFeedListModel::take(page->data.value_or(std::vector<FeedBeanData>())),
            page->cursor, page->hasMore.value_or(false));
    } else {
        m_rows->finishFailure();
    }
    if (!isDisposed()) {
        controller()->qzFinishLoad(hasMore());
    }
    rebuild();
}

QCoro::Task<void> SubjectDetailEventListVM::changeOrder()
{
    if (busy() || isDisposed()) {
        co_return;
    }
    // Flipped before the fetch, because fetchTimelinePage() sends the current value. The click
    // reports the new order, "2" for descending and "1" for the other.
    m_desc = !m_desc;
    TrackManager::ClickArgs args;
    args.content = m_desc ? QStringLiteral("2") : QStringLiteral("1");
    args.page = TrackPage::topicDetailEvent;
    TrackManager::click(TrackClick::order, args);
    co_await refreshFeeds();
}

// Wraps changeOrder() in the page's loading state. The state is ended after the wait even if
// changeOrder() returned at once because a request was running.
QCoro::Task<void> SubjectDetailEventListVM::changeOrderFromPage()
{
    QPointer<SubjectDetailEventListVM> self(this);
    QPointer<SubjectDetailPageState> page = m_pageState;
    if (page) {
        page->vm()->setIsLoading(true);
    }
    co_await changeOrder();
    if (self && page) {
        page->vm()->setIsLoading(false);
    }
}

SubjectDetailEmptyType SubjectDetailEventListVM::emptyType() const
{
    // A running request counts as content, so no empty view flashes up while the first page is
    // loading.
    if (count() > 0 || busy()) {
        return SubjectDetailEmptyType::HasContent;
    }
    return m_loadSuccess ? SubjectDetailEmptyType::NoContent : SubjectDetailEmptyType::NoNet;
}

LiveFeed *SubjectDetailEventListVM::feedAt(int row) const
{
    return m_rows->at<LiveFeed>(row).data();
}

void SubjectDetailEventListVM::tapFeed(int row)
{
    // The shared pointer keeps the feed alive through this method even if a handler changes the
    // rows. A row that is not a LiveFeed gives null and the tap is ignored.
    const QSharedPointer<LiveFeed> feed = m_rows->at<LiveFeed>(row);
    if (!feed) {
        return;
    }
    feed->markRead(true);

    bool subscribed = false;
    if (m_pageState) {
        const auto detail = m_pageState->vm()->topicDetail();
        const auto brief = m_pageState->vm()->topicBrief();
        // The full detail wins and the brief stands in until it has loaded; with neither, the
        // topic counts as not subscribed.
        const TopicBeanData *topic = detail ? detail.get() : brief.get();
        subscribed = topic && topic->isSubscribedValue();
    }
    // Passes the page's subscription state on to the feed before it opens, for the topic its own
    // record names.
    if (const auto &topic = feed->record()->topic; topic && topic->id) {
        feed->setTopicSubscribed(*topic->id, subscribed);
    }
    Q_EMIT openFeedRequested(
        QVariant::fromValue<QObject *>(feed.data()), int(TrackPage::topicDetailEvent), QStringLiteral("2"));
}

void SubjectDetailEventListVM::dispose()
{
    // Disconnected before the base class is disposed, so a topic load that ends later no longer
    // reaches this timeline.
    if (m_pageState) {
        disconnect(m_pageState->vm(), nullptr, this, nullptr);
    }
    QZSetStateBaseVM::dispose();
}
