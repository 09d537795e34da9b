#pragma once

#include "feature/discover/discover_event_viewmodel.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <vector>

// The breaking-news page ("往期精选"): past breaking news, 20 a page. Any failed request, a
// further page too, raises the no-network view until a refresh succeeds (its retry reloads from
// the first page); the cards and has-more stay beneath it as they were.
class DiscoverBreakingNewsViewmodel : public DiscoverEventListViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DiscoverTopicListModel *news READ news CONSTANT)
    Q_PROPERTY(bool isNetError READ isNetError NOTIFY rebuilt)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY rebuilt)
    Q_PROPERTY(int newsCount READ newsCount NOTIFY rebuilt)

public:
    static constexpr int kLimit = 20;

    explicit DiscoverBreakingNewsViewmodel(QObject *parent = nullptr);

    DiscoverTopicListModel *news() const { return m_rowModel; }
    int newsCount() const { return m_rowModel->count(); }
    bool isNetError() const { return _isNetError; }
    bool hasRefreshed() const { return _hasRefreshed; }

    QCoro::Task<void> refreshTask();
    Q_INVOKABLE void refresh() { refreshTask(); }

protected:
    void loadMoreFailed() override { _isNetError = true; }

private:
    bool _isNetError = false;
    bool _hasRefreshed = false;
};
