/*
 * Loads pages of event topics in coroutines, puts them into list models and tells the refresh
 * controller how each load ended. Requests go through requestEventPage, which turns a callback
 * reply into a page or nothing. A refresh fetches the events, then the carousel topics, and closes
 * with endRefresh; a load-more fetches one page from the current row count. Both use _isLoading,
 * so a call made while either runs returns without a request. After each wait the coroutine checks
 * that its view model still exists before touching members.
 */
#include "feature/discover/discover_event_viewmodel.h"

#include "common/live/live_records.h"
#include "common/utils/log.h"
#include "common/widgets/refresh/easy_refresh_controller.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

QCoro::Task<std::optional<EventListData>> requestEventPage(
    NewBaseRepository<EventListData> *repository, qint64 offset, int limit)
{
    if (!repository) {
        co_return std::nullopt;
    }
    ordered_json query = ordered_json::object();
    query["offset"] = offset;
    query["limit"] = limit;
    // onReply fills page and failure by reference; both live in the coroutine frame, so they
    // outlast the suspension at the await.
    std::optional<EventListData> page;
    QString failure;
    // Named locals: GCC 12 destroys temporaries of an awaited call twice.
    auto onReply
        = [&page, &failure](bool success, std::optional<EventListData> data, std::optional<NetException> error) {
              // A success without topics counts as a failure, so callers can dereference
              // page->topics unchecked.
              if (success && data && data->topics) {
                  page = std::move(data);
              } else if (error) {
                  failure = error->toString();
              } else {
                  failure = QStringLiteral("answer without topics");
              }
          };
    QCoro::Task<void> request = repository->process(query, std::move(onReply));
    co_await std::move(request);
    if (!page) {
        qCCritical(lcNet).noquote() << "event list failed:" << failure;
    }
    co_return page;
}

DiscoverEventListViewModel::DiscoverEventListViewModel(
    int limit, NewBaseRepository<EventListData> *repository, QObject *parent)
    : QZSetStateBaseVM(parent)
    , m_limit(limit)
    , m_rowModel(new DiscoverTopicListModel(this))
    , m_rowRepository(repository)
{
    // The repository must not be null here; as a child it is deleted with this view model.
    repository->setParent(this);
    createController();
}

QCoro::Task<void> DiscoverEventListViewModel::loadMoreTask()
{
    if (_isLoading || isDisposed()) {
        co_return;
    }
    QPointer<DiscoverEventListViewModel> self(this);
    _isLoading = true;
    // With 10 rows held the request starts at 10; if it fails, the count is still 10 and the next
    // call repeats that offset.
    _offset = qint64(m_rowModel->count());
    std::optional<EventListData> page = co_await requestEventPage(m_rowRepository, _offset, m_limit);
    if (!self) {
        co_return;
    }
    if (page) {
        m_rowModel->finishLoadMore(
            DiscoverTopicListModel::take(*page->topics), std::nullopt, page->hasMore.value_or(false));
    } else {
        loadMoreFailed();
    }
    if (!isDisposed()) {
        controller()->finishLoad(!hasMore());
    }
    _isLoading = false;
    rebuild();
}

// hasMore reads the row model, so the rows must be updated before this call. After a failed event
// request it still gives the earlier answer.
void DiscoverEventListViewModel::endRefresh()
{
    if (!isDisposed()) {
        controller()->finishRefresh();
        if (hasMore()) {
            controller()->resetLoadState();
        } else {
            controller()->finishLoad(true);
        }
    }
}

void DiscoverEventListViewModel::dispose()
{
    if (m_rowRepository) {
        m_rowRepository->dispose();
    }
    QZSetStateBaseVM::dispose();
}

DiscoverEventViewmodel::DiscoverEventViewmodel(QObject *parent)
    : DiscoverEventListViewModel(kEventLimit, new DiscoverEventListRepository, parent)
    , m_newsRepository(new BreakingNewsRepository(this))
    , m_breakingNews(new DiscoverTopicListModel(this))
{
}
std::vector<TopicBeanData> DiscoverEventViewmodel::carouselOf(std::vector<TopicBeanData> topics)
{
    if (topics.size() > 1) {
        // This reference points into topics, so the copy must be filled before push_back, which
        // may reallocate. Five topics become six pages; a single topic stays alone.
        const TopicBeanData &first = topics.front();
        TopicBeanData copy;
        copy.id = first.id;
        copy.title = first.title;
        copy.description = first.description;
        copy.icon = first.icon;
        copy.cover = first.cover;
        topics.push_back(std::move(copy));
    }
    return topics;
}

QCoro::Task<void> DiscoverEventViewmodel::refreshTask()
{
    if (_isLoading || isDisposed()) {
        co_return;
    }
    QPointer<DiscoverEventViewmodel> self(this);
    _isLoading = true;
    // Both flags are cleared first so that loadFailed judges this refresh alone, not an earlier
    // success.
    _eventListLoaded = false;
    _breakingNewsLoaded = false;
    _offset = 0;

    std::optional<EventListData> events = co_await requestEventPage(m_rowRepository, _offset, kEventLimit);
    if (!self) {
        co_return;
    }
    if (events) {
        m_rowModel->finishRefresh(
            DiscoverTopicListModel::take(*events->topics), std::nullopt, events->hasMore.value_or(false));
        _eventListLoaded = true;
    }

    // Asked for even when the event request failed, since each list succeeds or fails by itself.
    std::optional<EventListData> news = co_await requestEventPage(m_newsRepository, 0, kCarouselLimit);
    if (!self) {
        co_return;
    }
    if (news) {
        const std::vector<TopicBeanData> carousel = carouselOf(std::move(*news->topics));
        LiveListModel::Rows pages;
        for (std::size_t i = 0; i < carousel.size(); ++i) {
            // The closing copy of the first page is that topic's instance again; its few fields
            // must not blank the others.
            const bool closingCopy = carousel.size() > 1 && i + 1 == carousel.size();
            pages.append(
                closingCopy ? LiveRecords::get().shareTopic(carousel[i]) : LiveRecords::get().updateTopic(carousel[i]));
        }
        m_breakingNews->finishRefresh(std::move(pages), std::nullopt, false);
        _breakingNewsLoaded = true;
    }

    endRefresh();
    _isLoading = false;
    _isFirstLoad = false;
    rebuild();
}

void DiscoverEventViewmodel::dispose()
{
    if (m_newsRepository) {
        m_newsRepository->dispose();
    }
    DiscoverEventListViewModel::dispose();
}
