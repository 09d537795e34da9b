#pragma once

#include "common/widgets/refresh/qz_set_state_base_vm.h"
#include "feature/subject/subject_feed_rows.h"
#include "model/feed/feed_bean_data.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>
#include <vector>

// The synced-content tab: the feed items the back end synced into the topic from its platform
// accounts, paged by cursor, and their deletion from the topic. The rows are the items' live
// records: what the detail page opened from a row changes shows on the row.
class SubjectManagerFeedListVM : public QZSetStateBaseVM
{
    Q_OBJECT
    QML_ELEMENT
    // Ids cross QML as decimal text: a JavaScript number changes those above 2^53.
    Q_PROPERTY(QString topicId READ topicIdText WRITE setTopicIdText NOTIFY rebuilt)
    Q_PROPERTY(SubjectFeedListModel *rows READ rows CONSTANT)
    // The rows under the frame's top area.
    Q_PROPERTY(SubjectListRows *listRows READ listRows CONSTANT)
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
    SubjectFeedListModel *rows() const { return m_rows; }
    SubjectListRows *listRows() const { return m_listRows; }
    int count() const { return m_rows->count(); }
    bool isEmpty() const { return m_rows->count() == 0; }
    bool isFirstLoading() const { return m_rows->isFirstLoading(); }
    bool hasMore() const { return m_rows->hasMore(); }
    bool isRequesting() const { return m_rows->busy(); }
    std::optional<QString> cursor() const { return m_rows->cursor(); }
    // The items as the tab shows them.
    std::vector<FeedBeanData> values() const { return m_rows->feeds(); }

    // The live item of a row (null outside the list).
    Q_INVOKABLE LiveFeed *feedAt(int row) const;
    // The row's item id as decimal text ("" past the end).
    Q_INVOKABLE QString feedIdAt(int row) const;

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // True once the item is gone from the topic.
    QCoro::Task<bool> deleteFeed(qint64 feedId);
    // QML only starts these; the rows and the refresh controller show how they went.
    Q_INVOKABLE void startRefresh() { refresh(); }
    Q_INVOKABLE void startLoadMore() { loadMore(); }
    // "确认删除" in the sheet: records the click and deletes; ends with deleteFinished. An id that is
    // no integer deletes nothing.
    Q_INVOKABLE void confirmDelete(const QString &feedId);
    // A tap on a cell: counts the read and marks the item read; the item to open (its LiveFeed).
    Q_INVOKABLE QVariant tapFeed(int row);

    Q_INVOKABLE void closedBanner();
    Q_INVOKABLE bool localTipBannerDidCloseShow() const;

signals:
    void deleteFinished(bool deleted);

private:
    QCoro::Task<void> confirmDeleteTask(qint64 feedId);

    qint64 m_topicId = 0;
    SubjectFeedListModel *m_rows;
    SubjectListRows *m_listRows;
    bool m_isDeleting = false;
};
