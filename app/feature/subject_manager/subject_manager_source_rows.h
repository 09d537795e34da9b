#pragma once

#include "model/topic_manager/topic_manager_content_source_bean.h"

#include <QAbstractListModel>
#include <QList>
#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <vector>

class LiveFeed;

// One section of the manual-content tab (the link tasks, or the items parsed from links) as a list
// model: rows come and go with the model's own signals and a task whose state changed redraws its
// row only, so the rows on screen keep their delegates while the poll runs. A row's item is the
// item's live record: a read or reaction in the detail page opened from it shows on the row.
class SubjectManagerSourceRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the manual-content tab's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using Entry = std::shared_ptr<TopicManagerContentSource>;

    enum Role {
        // {url, taskId, state (0 checking, 1 success, 2 failed, 3 processing), showLoading, and with an
        // item: feed (a FeedBeanData), feedId (decimal text)}
        RecordRole = Qt::UserRole + 1,
    };

    explicit SubjectManagerSourceRows(QObject *parent = nullptr);
    ~SubjectManagerSourceRows() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const std::vector<Entry> &entries() const { return m_entries; }
    Entry at(int row) const;
    // The live record of the row's item, null without one.
    QSharedPointer<LiveFeed> liveAt(int row) const;
    // The row as QML shows it (empty outside the list).
    QVariantMap rowAt(int row) const;

    // A refresh answered: the rows become `entries`.
    void reset(std::vector<Entry> entries);
    void insert(int row, std::vector<Entry> entries);
    void append(std::vector<Entry> entries);
    // Removes the rows whose entry matches; the entries removed, in row order.
    std::vector<Entry> removeIf(const std::function<bool(const Entry &)> &matches);
    // The entry changed in place (its state, its item): its rows redraw.
    void entryChanged(const Entry &entry);

Q_SIGNALS:
    void countChanged();

private:
    QSharedPointer<LiveFeed> liveOf(const Entry &entry);
    void follow(int first, int last);
    void unfollowGone(const QList<QSharedPointer<LiveFeed>> &gone);
    void liveChanged();

    std::vector<Entry> m_entries;
    // Per row: the live record of the row's item (null without one).
    QList<QSharedPointer<LiveFeed>> m_live;
};
