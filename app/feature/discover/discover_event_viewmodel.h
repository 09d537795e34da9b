#pragma once

#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/discover/discover_repositories.h"
#include "feature/discover/discover_topic_list_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

// One page of an event list, or nothing when the request failed (non-200 envelopes and answers
// without "topics" included). Failures are logged, never shown.
QCoro::Task<std::optional<EventListData>> requestEventPage(
    NewBaseRepository<EventListData> *repository, qint64 offset, int limit);

// A paged list of event topics: the events tab's cards and the breaking-news page share how a
// further page is loaded. The next offset is the number of rows held, so a page that failed is
// asked for again; a failed load-more keeps the rows and leaves the footer ready.
class DiscoverEventListViewModel : public QZSetStateBaseVM
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY rebuilt)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rebuilt)

public:
    DiscoverEventListViewModel(int limit, NewBaseRepository<EventListData> *repository, QObject *parent);

    qint64 offset() const { return _offset; }
    bool hasMore() const { return m_rowModel->hasMore(); }
    bool isLoading() const { return _isLoading; }

    QCoro::Task<void> loadMoreTask();
    Q_INVOKABLE void loadMore() { loadMoreTask(); }
    void dispose() override;

protected:
    // Ends the list's refresh; the footer stays ready while there is more, else shows the end.
    void endRefresh();
    // A further page that failed (the rows and has-more stay as they were).
    virtual void loadMoreFailed() { }

    const int m_limit;
    DiscoverTopicListModel *m_rowModel;
    QPointer<NewBaseRepository<EventListData>> m_rowRepository;
    qint64 _offset = 0;
    bool _isLoading = false;
};

// The events tab: the event cards (10 a page) and the breaking-news carousel (5), both reloaded
// by a refresh. A refresh or load-more asked for while one runs is dropped. A list whose request
// failed keeps what it showed; the page shows the no-network view only when a refresh loaded
// neither list.
class DiscoverEventViewmodel : public DiscoverEventListViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DiscoverTopicListModel *events READ events CONSTANT)
    Q_PROPERTY(DiscoverTopicListModel *breakingNews READ breakingNews CONSTANT)
    Q_PROPERTY(bool isFirstLoad READ isFirstLoad NOTIFY rebuilt)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY rebuilt)

public:
    static constexpr int kEventLimit = 10;
    static constexpr int kCarouselLimit = 5;

    explicit DiscoverEventViewmodel(QObject *parent = nullptr);

    // The rows as shown now (copies of the live topics).
    std::vector<TopicBeanData> eventList() const { return m_rowModel->topics(); }
    std::vector<TopicBeanData> breakingNewsList() const { return m_breakingNews->topics(); }
    DiscoverTopicListModel *events() const { return m_rowModel; }
    DiscoverTopicListModel *breakingNews() const { return m_breakingNews; }
    bool isFirstLoad() const { return _isFirstLoad; }
    bool loadFailed() const { return !_isFirstLoad && !_eventListLoaded && !_breakingNewsLoaded; }

    // The carousel of a breaking-news answer: with two topics or more, a copy of the first (id,
    // title, description, icon and cover only) closes the list so the rotation wraps seamlessly.
    static std::vector<TopicBeanData> carouselOf(std::vector<TopicBeanData> topics);

    QCoro::Task<void> refreshTask();
    Q_INVOKABLE void refresh() { refreshTask(); }
    void dispose() override;

private:
    bool _isFirstLoad = true;
    bool _eventListLoaded = false;
    bool _breakingNewsLoaded = false;
    QPointer<BreakingNewsRepository> m_newsRepository;
    DiscoverTopicListModel *m_breakingNews;
};
