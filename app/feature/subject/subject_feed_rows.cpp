/*
 * Turns feed records into live rows and joins them, behind a set of leading rows, into one
 * scrolling model. The proxy answers the kind and row roles itself, by asking which source an
 * index maps to. Other roles go to the base class.
 */
#include "feature/subject/subject_feed_rows.h"

#include "common/live/live_records.h"
#include "model/live/live_feed.h"

SubjectFeedListModel::SubjectFeedListModel(CurrentPage page, QObject *parent)
    : LiveFeedListModel(page, parent)
{
}

LiveListModel::Rows SubjectFeedListModel::take(const std::vector<FeedBeanData> &feeds)
{
    Rows rows;
    rows.reserve(qsizetype(feeds.size()));
    for (const FeedBeanData &feed : feeds) {
        rows.append(LiveRecords::get().updateFeed(feed));
    }
    return rows;
}

// ---- SubjectListRows

class SubjectListRows::Leading : public QAbstractListModel
{
public:
    Leading(QList<Kind> kinds, QObject *parent)
        : QAbstractListModel(parent)
        , kinds(std::move(kinds))
    {
    }
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(kinds.size()); }
    QVariant data(const QModelIndex &, int) const override { return {}; }

    const QList<Kind> kinds;
};

SubjectListRows::SubjectListRows(QList<Kind> leading, LiveListModel *rows, QObject *parent)
    : QConcatenateTablesProxyModel(parent)
    , m_leading(new Leading(std::move(leading), this))
    , m_rows(rows)
{
    // The order of these two calls fixes the layout: with two leading rows, proxy row 2 is live
    // row 0.
    addSourceModel(m_leading);
    addSourceModel(rows);
}

QVariant SubjectListRows::data(const QModelIndex &index, int role) const
{
    if (role != KindRole && role != RowRole) {
        return QConcatenateTablesProxyModel::data(index, role);
    }
    // The index must be valid before it is mapped, because `kinds.at()` below needs a row in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const QModelIndex source = mapToSource(index);
    if (source.model() == m_leading) {
        return role == KindRole ? QVariant(int(m_leading->kinds.at(source.row()))) : QVariant(-1);
    }
    return role == KindRole ? QVariant(int(Feed)) : QVariant(source.row());
}

QHash<int, QByteArray> SubjectListRows::roleNames() const
{
    // The names come from the live rows alone, since the leading model defines no roles.
    QHash<int, QByteArray> names = m_rows->roleNames();
    names.insert(KindRole, "kind");
    names.insert(RowRole, "row");
    return names;
}
