/*
 * Reloads the breaking-news list from offset 0 and keeps the error and refreshed flags its page
 * reads, on top of the paging of the event list base class.
 */
#include "feature/discover/discover_breaking_news_viewmodel.h"

#include "common/widgets/refresh/easy_refresh_controller.h"

DiscoverBreakingNewsViewmodel::DiscoverBreakingNewsViewmodel(QObject *parent)
    : DiscoverEventListViewModel(kLimit, new BreakingNewsRepository, parent)
{
}

QCoro::Task<void> DiscoverBreakingNewsViewmodel::refreshTask()
{
    if (_isLoading || isDisposed()) {
        co_return;
    }
    // The object may be deleted while the request is suspended; no member may be touched after the
    // await until this pointer is checked.
    QPointer<DiscoverBreakingNewsViewmodel> self(this);
    _isLoading = true;
    _isNetError = false;
    _offset = 0;
    std::optional<EventListData> page = co_await requestEventPage(m_rowRepository, _offset, kLimit);
    if (!self) {
        co_return;
    }
    if (page) {
        m_rowModel->finishRefresh(
            DiscoverTopicListModel::take(*page->topics), std::nullopt, page->hasMore.value_or(false));
    } else {
        _isNetError = true;
    }
    endRefresh();
    _isLoading = false;
    _hasRefreshed = true;
    rebuild();
}
