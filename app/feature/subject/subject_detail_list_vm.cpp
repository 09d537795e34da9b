/*
 * Loads a topic's feed page by page and keeps the rows, the refresh controller and the empty state
 * in step. The page's first loaded data starts refreshData, which fetches the topic's detail if it
 * is missing and then runs refresh. refresh and loadMore follow one course: claim `m_rows`, await
 * getSubjectFeedList, store the page or the failure in `m_rows`, report to the controller and
 * rebuild. Since this object may be destroyed during a wait, each co_await that is followed by
 * member access has a check of `self` first.
 */
#include "feature/subject/subject_detail_list_vm.h"

#include "common/net/net_exception.h"
#include "common/track/track_enums.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/subject/subject_api.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"
#include "model/live/live_feed.h"

SubjectDetailListVM::SubjectDetailListVM(QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_rows(new SubjectFeedListModel(CurrentPage::topicDetailPage, this))
    , m_listRows(new SubjectListRows({ SubjectListRows::Header }, m_rows, this))
{
    createController();
}

void SubjectDetailListVM::setPageState(SubjectDetailPageState *state)
{
    if (m_pageState == state) {
        return;
    }
    if (m_pageState) {
        // Without this, the former page's loads would go on refreshing this list.
        disconnect(m_pageState->vm(), nullptr, this, nullptr);
    }
    m_pageState = state;
    if (state) {
        SubjectDetailViewModel *detailVM = state->vm();
        connect(detailVM, &SubjectDetailViewModel::firstLoadDataChanged, this, &SubjectDetailListVM::onFirstLoadData);
        // The page may have loaded the topic before this list existed.
        if (detailVM->firstLoadData()) {
            onFirstLoadData();
        }
    }
    Q_EMIT pageStateChanged();
}

QString SubjectDetailListVM::topicId() const
{
    // Read at each request: the page hands its topic to the page state after this list was attached.
    if (m_topicId.isEmpty() && m_pageState) {
        // An id set on the list itself wins over the page's.
        return m_pageState->vm()->topicId();
    }
    return m_topicId;
}

void SubjectDetailListVM::setTopicId(const QString &id)
{
    if (m_topicId == id) {
        return;
    }
    m_topicId = id;
    // Only redraws; a new id is not fetched until the next refresh or load-more.
    rebuild();
}

void SubjectDetailListVM::onFirstLoadData()
{
    // An event topic shows its timeline instead: this list, made before the topic's kind was
    // known and about to go, loads nothing.
    if (isDisposed() || !m_pageState || !m_pageState->vm()->firstLoadData() || m_pageState->vm()->isEvent()) {
        return;
    }
    startRefresh();
}

void SubjectDetailListVM::startRefresh()
{
    refreshData();
}

void SubjectDetailListVM::startLoadMore()
{
    loadMore();
}

QCoro::Task<void> SubjectDetailListVM::refreshData()
{
    QPointer<SubjectDetailListVM> self(this);
    // Keeps the page this refresh began with, so that its loading flag is the one cleared at the
    // end even if another page state is attached meanwhile.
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

QCoro::Task<void> SubjectDetailListVM::refresh()
{
    // The order matters: a disposed list must not claim the rows. Once beginRequest succeeds,
    // finishRefresh or finishFailure has to follow, and a second refresh in the meantime stops
    // here.
    if (isDisposed() || !m_rows->beginRequest()) {
        co_return;
    }
    rebuild();
    QPointer<SubjectDetailListVM> self(this);
    std::optional<TopicFeedsResult> page;
    // The outcome is carried out of the try block: an empty `page` afterwards means failure, and
    // this holds the text for the toast.
    QString failure;
    try {
        page = co_await getSubjectFeedList(topicId(), LoadType::refresh);
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!self) {
        co_return;
    }
    if (page) {
        m_loadSuccess = true;
        m_pagingEnded = false;
        // A reply without items counts as an empty page, and one without `hasMore` as the last
        // page.
        m_rows->finishRefresh(SubjectFeedListModel::take(page->data.value_or(std::vector<FeedBeanData>())),
            page->cursor, page->hasMore.value_or(false));
    } else {
        m_loadSuccess = false;
        // A failed refresh also ends paging, while a failed load-more leaves this flag as it was.
        m_pagingEnded = true;
        showToast(failure);
        m_rows->finishFailure();
    }
    // Disposal may have happened during the wait without destroying the object; the rows are still
    // settled, but the controller is left alone.
    if (!isDisposed()) {
        controller()->qzFinishRefresh(hasMore());
    }
    rebuild();
}

QCoro::Task<void> SubjectDetailListVM::loadMore()
{
    if (isDisposed() || m_rows->busy()) {
        co_return;
    }
    // The footer can still ask after the first page said there is no more (that page did not come
    // through the footer); asking again would fetch the last page twice.
    if (!hasMore()) {
        // The footer is waiting for an answer, so it gets one even though nothing was requested.
        controller()->qzFinishLoad(false);
        co_return;
    }
    // The result needs no check: busy() was tested above and nothing suspends in between.
    m_rows->beginRequest();
    QPointer<SubjectDetailListVM> self(this);
    std::optional<TopicFeedsResult> page;
    QString failure;
    try {
        page = co_await getSubjectFeedList(topicId(), LoadType::loadMore, m_rows->cursor());
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!self) {
        co_return;
    }
    if (page) {
        m_loadSuccess = true;
        m_rows->finishLoadMore(SubjectFeedListModel::take(page->data.value_or(std::vector<FeedBeanData>())),
            page->cursor, page->hasMore.value_or(false));
    } else {
        m_loadSuccess = false;
        showToast(failure);
        m_rows->finishFailure();
    }
    if (!isDisposed()) {
        controller()->qzFinishLoad(hasMore());
    }
    rebuild();
}

SubjectDetailEmptyType SubjectDetailListVM::emptyType() const
{
    // A running request counts as content, so no placeholder flashes up during the first load.
    // With 0 rows and no request, the last outcome decides; NoNet then covers each failed fetch,
    // including a status other than 200.
    if (count() > 0 || isRequesting()) {
        return SubjectDetailEmptyType::HasContent;
    }
    return m_loadSuccess ? SubjectDetailEmptyType::NoContent : SubjectDetailEmptyType::NoNet;
}

LiveFeed *SubjectDetailListVM::feedAt(int row) const
{
    // The pointer does not own the record, so callers should not keep it beyond the row's life.
    return m_rows->at<LiveFeed>(row).data();
}

void SubjectDetailListVM::tapFeed(int row)
{
    // The shared pointer keeps the tapped record alive through the loop and the signal.
    const QSharedPointer<LiveFeed> tapped = m_rows->at<LiveFeed>(row);
    if (!tapped) {
        return;
    }
    bool subscribed = false;
    if (m_pageState) {
        const auto detail = m_pageState->vm()->topicDetail();
        const auto brief = m_pageState->vm()->topicBrief();
        // The full detail is preferred and the brief is the fallback; with neither, the topic
        // counts as not subscribed.
        const TopicBeanData *topic = detail ? detail.get() : brief.get();
        subscribed = topic && topic->isSubscribedValue();
    }
    for (int i = 0; i < count(); ++i) {
        const QSharedPointer<LiveFeed> live = m_rows->at<LiveFeed>(i);
        // Brings the rows' flags up to date before the feed opens, as the user may have subscribed
        // since they were loaded. Rows without a topic or id are passed over.
        if (const auto &topic = live->record()->topic; topic && topic->id) {
            live->setTopicSubscribed(*topic->id, subscribed);
        }
    }
    // The row's cell counts the read, as every list's feed cell does.
    tapped->markRead(true);
    Q_EMIT openFeedRequested(QVariant::fromValue<QObject *>(tapped.data()), int(TrackPage::topicDetailInterest));
}

void SubjectDetailListVM::dispose()
{
    if (m_pageState) {
        // Stops a late first load from reaching a disposed list.
        disconnect(m_pageState->vm(), nullptr, this, nullptr);
    }
    QZSetStateBaseVM::dispose();
}
