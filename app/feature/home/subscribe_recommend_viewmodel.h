#pragma once

#include "common/base/blank_page_status.h"
#include "common/live/live_feed_list_model.h"
#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/home/home_feed_types.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"
#include "model/live/live_topic.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The loader of every feed page of the home tab: the subscribed feed (all topics, or one when
// `topicId` is set) or the recommended feed, paged by cursor. Each feed is a list model of the
// items' live instances (`userFeeds`, `recommends`), which also keeps each feed's cursor and
// has-more; one busy flag serves refresh and load-more of both, so a call that arrives while a
// request runs is dropped. A change made to an item anywhere (a tap, the detail page, a
// subscription) is made in its live instance and redraws its rows; a refresh replaces a list's
// rows and a page loaded inserts its rows. The recommended items' topics are held live too, so a
// subscription made on one card shows on every card of the topic.
class SubscribeRecommendViewmodel : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int dataType READ dataTypeValue WRITE setDataTypeValue NOTIFY rebuilt)
    Q_PROPERTY(QString topicId READ topicId WRITE setTopicId NOTIFY rebuilt)
    Q_PROPERTY(int userFeedCount READ userFeedCount NOTIFY rebuilt)
    Q_PROPERTY(int recommendCount READ recommendCount NOTIFY rebuilt)
    Q_PROPERTY(bool hasData READ hasData NOTIFY rebuilt)
    Q_PROPERTY(bool isFirstLoading READ isFirstLoading NOTIFY rebuilt)
    Q_PROPERTY(bool showLoading READ showLoading WRITE setShowLoading NOTIFY rebuilt)
    Q_PROPERTY(bool isRequesting READ isRequesting NOTIFY rebuilt)
    Q_PROPERTY(int blankStatus READ blankStatusValue NOTIFY rebuilt)
    Q_PROPERTY(bool isFeedEmpty READ isFeedEmpty NOTIFY rebuilt)
    Q_PROPERTY(LiveFeedListModel *userFeeds READ userFeeds CONSTANT)
    Q_PROPERTY(LiveFeedListModel *recommends READ recommends CONSTANT)

public:
    using FeedPtr = std::shared_ptr<FeedBeanData>;
    // One answered page: its items (marked as the read history says), the next cursor ("" when
    // absent) and has-more.
    struct Page {
        std::vector<FeedPtr> feeds;
        QString cursor;
        bool hasMore = false;
    };

    explicit SubscribeRecommendViewmodel(QObject *parent = nullptr);
    SubscribeRecommendViewmodel(DataType type, QString topicId = {}, QObject *parent = nullptr);

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // QML only starts these; the rows and the refresh controller show how they went.
    Q_INVOKABLE void startRefresh() { refresh(); }
    Q_INVOKABLE void startLoadMore() { loadMore(); }

    // One page of each feed after `cursor` (the first page for ""); they fail with a NetException only.
    QCoro::Task<Page> getUserFeedList(QString cursor);
    QCoro::Task<Page> getRecommendList(QString cursor);
    // Marks the item as shown on the home feed and, when the read history holds it, as read. A
    // failing lookup leaves it unmarked: the history is optional and must not cost the page.
    static QCoro::Task<void> parseCertainFeed(FeedPtr feed);

    bool isFeedEmpty() const;
    Q_INVOKABLE void reset();
    void dispose() override;

    // The live item of a row; null outside the list.
    QSharedPointer<LiveFeed> userFeed(int row) const;
    QSharedPointer<LiveFeed> recommend(int row) const;
    // The live topic of a recommended item's topic (the item's topic changes with a detail answer):
    // the one the list holds, else one another screen holds; null without one.
    Q_INVOKABLE LiveTopic *recommendTopicOf(LiveFeed *feed) const;
    // A card was tapped: one more read, read on this device, on every row that shows the item.
    // The page opens it afterwards.
    Q_INVOKABLE void markTapped(bool recommend, int row);
    // Subscribed-item tap: its topic counts as subscribed, so the detail page offers no subscription.
    Q_INVOKABLE void markTopicSubscribed(bool recommend, int row);
    // The exposure text of a row: topic id (the page's own when given), "_", item id; "" without one.
    Q_INVOKABLE QString exposureText(bool recommend, int row, const QString &pageTopicId = {}) const;
    // The `displayTime` of the first subscribed item, 0 when absent.
    Q_INVOKABLE qint64 newestDisplayTime() const;

    DataType dataType() const { return m_dataType; }
    void setDataType(DataType type) { m_dataType = type; }
    int dataTypeValue() const { return int(m_dataType); }
    void setDataTypeValue(int type);
    QString topicId() const { return m_topicId; }
    void setTopicId(const QString &id);
    LiveFeedListModel *userFeeds() const { return m_userFeeds; }
    LiveFeedListModel *recommends() const { return m_recommends; }
    int userFeedCount() const { return m_userFeeds->count(); }
    int recommendCount() const { return m_recommends->count(); }
    QString userFeedCursor() const { return m_userFeeds->cursor().value_or(QString()); }
    bool hasData() const { return m_hasData; }
    bool isFirstLoading() const { return m_isFirstLoading; }
    bool showLoading() const { return m_showLoading; }
    void setShowLoading(bool show);
    bool isRequesting() const { return m_userFeeds->busy() || m_recommends->busy(); }
    BlankPageStatus blankStatus() const { return m_blankStatus; }
    int blankStatusValue() const { return int(m_blankStatus); }

    static constexpr auto kNetworkToast = "网络异常，请重试";

private:
    void showFailureToast();
    QSharedPointer<LiveFeed> rowAt(bool recommend, int row) const;
    QCoro::Task<Page> fetchPage(bool recommend, QString cursor);
    // The page of the shown feed after `cursor`; nothing (after logging `what` failed) on failure.
    QCoro::Task<std::optional<Page>> tryFetchPage(bool recommend, QString cursor, const char *what);
    using TopicHold = QHash<qint64, QSharedPointer<LiveTopic>>;
    // The live rows of a page; the recommended items' topics go into `topics` for their cards.
    LiveListModel::Rows liveRows(const Page &page, bool recommend, TopicHold &topics);

    DataType m_dataType = DataType::topicOnly;
    QString m_topicId;
    LiveFeedListModel *m_userFeeds;
    LiveFeedListModel *m_recommends;
    TopicHold m_recommendTopics;
    bool m_hasData = false;
    bool m_isFirstLoading = true;
    bool m_showLoading = true;
    BlankPageStatus m_blankStatus = BlankPageStatus::none;
};
