#include "feature/subject/subject_detail_list_vm.h"

#include "common/net/net_exception.h"
#include "common/track/track_enums.h"
#include "common/widgets/refresh/easy_refresh_controller.h"
#include "feature/subject/subject_api.h"
#include "feature/subject/subject_detail_page_state.h"
#include "feature/subject/subject_detail_view_model.h"

SubjectDetailListVM::SubjectDetailListVM(QObject *parent)
    : QZSetStateBaseVM(parent)
{
    createController();
}

void SubjectDetailListVM::setPageState(SubjectDetailPageState *state)
{
    if (m_pageState == state) {
        return;
    }
    if (m_pageState) {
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
    rebuild();
}

void SubjectDetailListVM::onFirstLoadData()
{
    if (isDisposed() || !m_pageState || !m_pageState->vm()->firstLoadData()) {
        return;
    }
    refreshDataDetached();
}

void SubjectDetailListVM::refreshDataDetached()
{
    refreshData();
}

void SubjectDetailListVM::loadMoreDetached()
{
    loadMore();
}

QCoro::Task<void> SubjectDetailListVM::refreshData()
{
    QPointer<SubjectDetailListVM> self(this);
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
    if (m_isRequesting || isDisposed()) {
        co_return;
    }
    m_isRequesting = true;
    rebuild();
    QPointer<SubjectDetailListVM> self(this);
    std::optional<TopicFeedsResult> page;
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
        m_feeds = page->data.value_or(std::vector<FeedBeanData>());
        markToPage(m_feeds);
        m_cursor = page->cursor;
        m_hasMore = page->hasMore.value_or(false);
        m_loadSuccess = true;
    } else {
        m_loadSuccess = false;
        m_hasMore = false;
        showToast(failure);
    }
    m_isRequesting = false;
    if (!isDisposed()) {
        controller()->qzFinishRefresh(m_hasMore);
    }
    rebuild();
}

QCoro::Task<void> SubjectDetailListVM::loadMore()
{
    if (m_isRequesting || isDisposed()) {
        co_return;
    }
    // The footer can still ask after the first page said there is no more (that page did not come
    // through the footer); asking again would fetch the last page twice.
    if (!m_hasMore) {
        controller()->qzFinishLoad(false);
        co_return;
    }
    m_isRequesting = true;
    QPointer<SubjectDetailListVM> self(this);
    std::optional<TopicFeedsResult> page;
    QString failure;
    try {
        page = co_await getSubjectFeedList(topicId(), LoadType::loadMore, m_cursor);
    } catch (const NetException &e) {
        failure = e.toString();
    }
    if (!self) {
        co_return;
    }
    if (page) {
        if (page->data) {
            markToPage(*page->data);
            m_feeds.insert(m_feeds.end(), page->data->begin(), page->data->end());
        }
        m_hasMore = page->hasMore.value_or(false);
        m_cursor = page->cursor;
        m_loadSuccess = true;
    } else {
        m_loadSuccess = false;
        showToast(failure);
    }
    m_isRequesting = false;
    if (!isDisposed()) {
        controller()->qzFinishLoad(m_hasMore);
    }
    rebuild();
}

SubjectDetailEmptyType SubjectDetailListVM::emptyType() const
{
    if (!m_feeds.empty() || m_isRequesting) {
        return SubjectDetailEmptyType::HasContent;
    }
    return m_loadSuccess ? SubjectDetailEmptyType::NoContent : SubjectDetailEmptyType::NoNet;
}

void SubjectDetailListVM::markToPage(std::vector<FeedBeanData> &feeds)
{
    for (FeedBeanData &feed : feeds) {
        feed.currentPage = CurrentPage::topicDetailPage;
    }
}

QVariant SubjectDetailListVM::feedAt(int row) const
{
    if (row < 0 || row >= count()) {
        return {};
    }
    return QVariant::fromValue(m_feeds[size_t(row)]);
}

void SubjectDetailListVM::tapFeed(int row)
{
    if (row < 0 || row >= count()) {
        return;
    }
    bool subscribed = false;
    if (m_pageState) {
        const auto detail = m_pageState->vm()->topicDetail();
        const auto brief = m_pageState->vm()->topicBrief();
        const TopicBeanData *topic = detail ? detail.get() : brief.get();
        subscribed = topic && topic->isSubscribedValue();
    }
    for (FeedBeanData &feed : m_feeds) {
        if (feed.topic) {
            feed.topic->isSubscribedOld = feed.topic->isSubscribedNew = subscribed;
        }
    }
    m_feeds[size_t(row)].setIsFeedRead(true);
    Q_EMIT openFeedRequested(QVariant::fromValue(m_feeds[size_t(row)]), int(TrackPage::topicDetailInterest));
    rebuild();
}

void SubjectDetailListVM::dispose()
{
    if (m_pageState) {
        disconnect(m_pageState->vm(), nullptr, this, nullptr);
    }
    QZSetStateBaseVM::dispose();
}
