#pragma once

#include "common/base/blank_page_status.h"
#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/home/home_feed_types.h"
#include "model/feed/feed_bean_data.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

struct CommentFeedEvent;

// The loader of every feed page of the home tab: the subscribed feed (all topics, or one when
// `topicId` is set) or the recommended feed, paged by cursor. One busy flag serves refresh and
// load-more; a call that arrives while a request runs is dropped. The records are shared with the
// cells (by row) and changed in place by taps and comment events.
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
    // Raised after a record changed in place (a tap), so the cells read their row again.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    using FeedPtr = std::shared_ptr<FeedBeanData>;

    explicit SubscribeRecommendViewmodel(QObject *parent = nullptr);
    SubscribeRecommendViewmodel(DataType type, QString topicId = {}, QObject *parent = nullptr);

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    Q_INVOKABLE void refreshDetached() { refresh(); }
    Q_INVOKABLE void loadMoreDetached() { loadMore(); }

    // One page of each feed, from the stored cursor; they fail with a NetException only.
    QCoro::Task<std::vector<FeedPtr>> getUserFeedList();
    QCoro::Task<std::vector<FeedPtr>> getRecommendList();
    // The next page of the shown feed; nothing (after logging `what` failed) when the request failed.
    QCoro::Task<std::optional<std::vector<FeedPtr>>> fetchPage(const char *what);
    // Marks the item as shown on the home feed and, when the read history holds it, as read. A
    // failing lookup leaves it unmarked: the history is optional and must not cost the page.
    static QCoro::Task<void> parseCertainFeed(FeedPtr feed);

    Q_INVOKABLE bool isFeedEmptyNow() const { return isFeedEmpty(); }
    bool isFeedEmpty() const;
    Q_INVOKABLE void reset();
    void dispose() override;

    // The row's record for QML (a copy); undefined outside the list.
    Q_INVOKABLE QVariant userFeedAt(int row) const;
    Q_INVOKABLE QVariant recommendAt(int row) const;
    // A card was tapped: one more read, read on this device. The page opens it afterwards.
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
    const std::vector<FeedPtr> &userFeedList() const { return m_userFeedList; }
    const std::vector<FeedPtr> &recommendList() const { return m_recommendList; }
    int userFeedCount() const { return int(m_userFeedList.size()); }
    int recommendCount() const { return int(m_recommendList.size()); }
    bool recommendHasMore() const { return m_recommendHasMore; }
    bool userFeedHasMore() const { return m_userFeedHasMore; }
    QString recommendCursor() const { return m_recommendCursor; }
    QString userFeedCursor() const { return m_userFeedCursor; }
    bool hasData() const { return m_hasData; }
    bool isFirstLoading() const { return m_isFirstLoading; }
    bool showLoading() const { return m_showLoading; }
    void setShowLoading(bool show);
    bool isRequesting() const { return m_isRequesting; }
    BlankPageStatus blankStatus() const { return m_blankStatus; }
    int blankStatusValue() const { return int(m_blankStatus); }
    int revision() const { return m_revision; }

    static constexpr auto kNetworkToast = "网络异常，请重试";

Q_SIGNALS:
    void revisionChanged();

private:
    void onCommentEvent(const CommentFeedEvent &event);
    void showFailureToast();
    FeedPtr rowAt(bool recommend, int row) const;
    QCoro::Task<std::vector<FeedPtr>> fetchPage(bool recommend);

    DataType m_dataType = DataType::topicOnly;
    QString m_topicId;
    std::vector<FeedPtr> m_userFeedList;
    std::vector<FeedPtr> m_recommendList;
    bool m_recommendHasMore = false;
    bool m_userFeedHasMore = false;
    QString m_recommendCursor;
    QString m_userFeedCursor;
    bool m_hasData = false;
    bool m_isFirstLoading = true;
    bool m_showLoading = true;
    bool m_isRequesting = false;
    BlankPageStatus m_blankStatus = BlankPageStatus::none;
    int m_revision = 0;
};
