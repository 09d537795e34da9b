#pragma once

#include "common/base/base_view_model.h"
#include "common/base/blank_page_status.h"
#include "feature/account/account_feed_list_model.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>
#include <vector>

class EasyRefreshController;

// The user's favourite feeds in the server's order, paged by the server's cursor, as live items: a
// change made in a detail page opened from a row (a like, the favourite, a read) shows on the row.
// One load at a time (the list's busy flag); a load asked for meanwhile does nothing. A favourite
// change announced anywhere (CollectionEvent) reaches the rows through the live items.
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

    // A tap on row `row`: one more read, read here; returns the live item to open (null off the list).
    Q_INVOKABLE LiveFeed *tapFeed(int row);
    // The row's own favourite toggle was accepted by the back end: the live item keeps the new
    // state (no CollectionEvent: the toggle announces nothing).
    Q_INVOKABLE void setCollectedAt(int row, bool collected);

    // The rows as shown now (copies of the live items, with this list's page kind).
    std::vector<FeedBeanData> list() const;
    AccountFeedListModel *feeds() const { return m_feeds; }
    int count() const { return m_feeds->count(); }
    bool hasMore() const { return m_feeds->hasMore(); }
    bool isBusy() const { return m_feeds->busy(); }
    qint64 cursor() const;
    BlankPageStatus blankStatus() const { return _blankStatus; }
    int blankStatusValue() const { return int(_blankStatus); }

private:
    QCoro::Task<void> finishAfter(bool refresh, QPointer<EasyRefreshController> controller);

    BlankPageStatus _blankStatus = BlankPageStatus::noDataError;
    AccountFeedListModel *m_feeds;
};
