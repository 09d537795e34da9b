#pragma once

#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "model/feed/feed_bean_data.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The synced-content tab: the feed items the back end synced into the topic from its platform
// accounts, paged by cursor, and their deletion from the topic.
class SubjectManagerFeedListVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    // Ids cross QML as decimal text: a JavaScript number changes those above 2^53.
    Q_PROPERTY(QString topicId READ topicIdText WRITE setTopicIdText NOTIFY rebuilt)
    Q_PROPERTY(int count READ count NOTIFY rebuilt)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rebuilt)
    Q_PROPERTY(bool isFirstLoading READ isFirstLoading NOTIFY rebuilt)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rebuilt)

public:
    explicit SubjectManagerFeedListVM(QObject *parent = nullptr);

    qint64 topicId() const { return m_topicId; }
    void setTopicId(qint64 id) { m_topicId = id; }
    QString topicIdText() const { return QString::number(m_topicId); }
    void setTopicIdText(const QString &id) { m_topicId = id.toLongLong(); }
    int count() const { return int(m_values.size()); }
    bool isEmpty() const { return m_values.empty(); }
    bool isFirstLoading() const { return m_isFirstLoading; }
    bool hasMore() const { return m_hasMore; }
    bool isRequesting() const { return m_isRequesting; }
    std::optional<QString> cursor() const { return m_cursor; }
    const std::vector<FeedBeanData> &values() const { return m_values; }

    Q_INVOKABLE QVariant feedAt(int row) const;
    // The row's item id as decimal text ("" past the end).
    Q_INVOKABLE QString feedIdAt(int row) const;

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // True once the item is gone from the topic.
    QCoro::Task<bool> deleteFeed(qint64 feedId);
    Q_INVOKABLE void refreshDetached() { refresh(); }
    Q_INVOKABLE void loadMoreDetached() { loadMore(); }
    // "确认删除" in the sheet: records the click and deletes; ends with deleteFinished. An id that is
    // no integer deletes nothing.
    Q_INVOKABLE void confirmDelete(const QString &feedId);
    // A tap on a cell: counts the read and marks the item read; the item to open (a FeedBeanData).
    Q_INVOKABLE QVariant tapFeed(int row);

    Q_INVOKABLE void closedBanner();
    Q_INVOKABLE bool localTipBannerDidCloseShow() const;

signals:
    void deleteFinished(bool deleted);

private:
    QCoro::Task<void> confirmDeleteTask(qint64 feedId);

    qint64 m_topicId = 0;
    std::vector<FeedBeanData> m_values;
    std::optional<QString> m_cursor;
    bool m_hasMore = false;
    bool m_isRequesting = false;
    bool m_isFirstLoading = true;
    bool m_isDeleting = false;
};
