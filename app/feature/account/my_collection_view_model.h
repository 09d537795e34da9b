#pragma once

#include "common/base/base_view_model.h"
#include "common/base/blank_page_status.h"
#include "feature/account/account_feed_list_model.h"
#include "model/feed/feed_bean_data.h"

#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <vector>

class EasyRefreshController;

// The user's favourite feeds in the server's order, paged by the server's cursor. One load at a
// time; a load asked for meanwhile does nothing. It follows CollectionEvent while it lives.
class MyCollectionViewModel : public BaseViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("common/widgets/refresh/easy_refresh_controller.h")
    Q_PROPERTY(AccountFeedListModel *feeds READ feeds CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(int blankStatus READ blankStatusValue NOTIFY changed)

public:
    explicit MyCollectionViewModel(QObject *parent = nullptr);

    static constexpr int kPageSize = 20;

    // The first page (loadMore false, from cursor 0) or the next one (from the last reply's cursor).
    QCoro::Task<void> getList(bool loadMore);
    // Pull-to-refresh and load-more of the page: the load, then the list's header or footer ends
    // with the current has-more.
    Q_INVOKABLE void refresh(EasyRefreshController *controller);
    Q_INVOKABLE void load(EasyRefreshController *controller);

    // A tap on row `row`: one more read, read here; returns the record to open.
    Q_INVOKABLE QVariant tapFeed(int row);
    // The row's own favourite toggle was accepted by the back end: its record keeps the new state.
    Q_INVOKABLE void setCollectedAt(int row, bool collected);

    // A favourite state changed elsewhere: the first row of that feed shows it. Rows are never
    // added or removed here.
    void applyCollectionEvent(qint64 feedId, bool collected);
    // Draws every row again from its record (after a detail page reported a change).
    Q_INVOKABLE void redraw();

    const std::vector<FeedBeanData> &list() const { return _list; }
    AccountFeedListModel *feeds() const { return m_feeds; }
    int count() const { return int(_list.size()); }
    bool hasMore() const { return _hasMore; }
    bool isBusy() const { return _isBusy; }
    qint64 cursor() const { return _cursor; }
    BlankPageStatus blankStatus() const { return _blankStatus; }
    int blankStatusValue() const { return int(_blankStatus); }

private:
    QCoro::Task<void> finishAfter(bool refresh, QPointer<EasyRefreshController> controller);

    bool _isBusy = false;
    bool _hasMore = true;
    qint64 _cursor = 0;
    BlankPageStatus _blankStatus = BlankPageStatus::noDataError;
    std::vector<FeedBeanData> _list;
    AccountFeedListModel *m_feeds;
};
