/*
 * Joins the topic list and the content list of a search into one flat list model. Each row stores
 * its kind, its row in the source list and the identity of its record, while the values are read
 * from the source lists on demand through shifted role numbers. layout() computes the wanted rows
 * from both lists; reset() takes them over whole, and sync() turns the old rows into the new ones
 * with remove and insert signals. follow() ties each source list's signals to these paths.
 */
#include "feature/search/result_composite_model.h"

#include "feature/search/result_view_models.h"

ResultCompositeModel::ResultCompositeModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ResultCompositeModel::follow(LiveListModel *source, Kind kind)
{
    connect(source, &QAbstractItemModel::modelReset, this, &ResultCompositeModel::reset);
    connect(source, &QAbstractItemModel::rowsInserted, this, &ResultCompositeModel::sync);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &ResultCompositeModel::sync);
    // The signal does not tell which list sent it, so the kind is captured here; sourceChanged()
    // needs it to pick the matching rows and role base.
    connect(source, &QAbstractItemModel::dataChanged, this,
        [this, kind](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
            sourceChanged(kind, topLeft.row(), bottomRight.row(), roles);
        });
}

void ResultCompositeModel::setTopicViewModel(ResultTopicViewModel *vm)
{
    if (vm == m_topics) {
        return;
    }
    // follow() connected the list, not the view model, so the old list is the sender to
    // disconnect. Left connected, it would go on triggering layouts of a list no longer shown. A
    // null `vm` is allowed and takes the topic rows away.
    if (m_topics) {
        disconnect(m_topics->topics(), nullptr, this, nullptr);
    }
    m_topics = vm;
    if (vm) {
        follow(vm->topics(), Topic);
    }
    reset();
    Q_EMIT sourcesChanged();
}

void ResultCompositeModel::setContentViewModel(ResultContentViewModel *vm)
{
    if (vm == m_contents) {
        return;
    }
    if (m_contents) {
        disconnect(m_contents->feeds(), nullptr, this, nullptr);
    }
    m_contents = vm;
    if (vm) {
        follow(vm->feeds(), Feed);
    }
    reset();
    Q_EMIT sourcesChanged();
}

// Reads both lists as they are now and changes nothing, so sync() can compare the result with
// m_rows. A missing view model counts as an empty list. Rows without a record occur at most once
// per kind, which lets sameAs() tell them apart by kind alone. The record pointers own nothing and
// serve only for comparison.
std::vector<ResultCompositeModel::Row> ResultCompositeModel::layout() const
{
    std::vector<Row> rows;
    const LiveListModel *topics = m_topics ? m_topics->topics() : nullptr;
    const LiveListModel *feeds = m_contents ? m_contents->feeds() : nullptr;
    const int topicCount = topics ? topics->count() : 0;
    const int feedCount = feeds ? feeds->count() : 0;
    if (topicCount > 0) {
        rows.push_back({ TopicTitle, -1, nullptr });
        for (int i = 0; i < std::min(topicCount, ResultTopicViewModel::kPreviewRows); ++i) {
            rows.push_back({ Topic, i, topics->rows().at(i).data() });
        }
        // Three topics end with TopicGap, four with MoreTopics; either way one row closes the
        // topic block.
        rows.push_back({ topicCount > ResultTopicViewModel::kPreviewRows ? MoreTopics : TopicGap, -1, nullptr });
    }
    if (feedCount > 0) {
        if (topicCount == 0) {
            rows.push_back({ CreateBox, -1, nullptr });
        }
        rows.push_back({ FeedHead, -1, nullptr });
        for (int i = 0; i < feedCount; ++i) {
            rows.push_back({ Feed, i, feeds->rows().at(i).data() });
        }
    }
    return rows;
}

void ResultCompositeModel::reset()
{
    beginResetModel();
    m_rows = layout();
    endResetModel();
    Q_EMIT countChanged();
}

// Example: two topics and 20 contents become four topics. The old 25 rows and the new 26 share 3
// rows at the start and 21 at the end, so row 3 (the gap) is removed and rows 3 to 4 (the third
// topic and MoreTopics) are inserted. Kept rows get no insert or remove signal.
void ResultCompositeModel::sync()
{
    std::vector<Row> rows = layout();
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    // The rows both layouts share at the start and at the end stay; the ones between are replaced.
    int head = 0;
    while (head < before && head < after && m_rows[size_t(head)].sameAs(rows[size_t(head)])) {
        ++head;
    }
    int tail = 0;
    // The bounds subtract `head` so that no row is counted in both the shared start and the shared
    // end; otherwise the ranges below could turn negative.
    while (tail < before - head && tail < after - head
        && m_rows[size_t(before - 1 - tail)].sameAs(rows[size_t(after - 1 - tail)])) {
        ++tail;
    }
    if (before - head - tail > 0) {
        beginRemoveRows({}, head, before - tail - 1);
        m_rows.erase(m_rows.begin() + head, m_rows.begin() + (before - tail));
        endRemoveRows();
    }
    if (after - head - tail > 0) {
        beginInsertRows({}, head, after - tail - 1);
        m_rows.insert(m_rows.begin() + head, rows.begin() + head, rows.begin() + (after - tail));
        endInsertRows();
    }
    // A kept row whose place in its list moved (a row above it went) reads from its new place.
    for (int row = 0; row < after; ++row) {
        if (m_rows[size_t(row)].sourceRow != rows[size_t(row)].sourceRow) {
            m_rows[size_t(row)].sourceRow = rows[size_t(row)].sourceRow;
            Q_EMIT dataChanged(index(row), index(row), { SourceRowRole });
        }
    }
    if (before != after) {
        Q_EMIT countChanged();
    }
}

void ResultCompositeModel::sourceChanged(Kind kind, int first, int last, const QList<int> &roles)
{
    QList<int> shifted;
    const int base = kind == Topic ? TopicRoleBase : FeedRoleBase;
    // The source list's role numbers are moved to this model's range: Qt::UserRole + 3 of the
    // topic list becomes Qt::UserRole + 103 here. An empty list stays empty, which Qt reads as
    // "all roles may have changed".
    for (int role : roles) {
        shifted << role - Qt::UserRole + base;
    }
    // Source rows are matched through sourceRow because the headings shift the positions. A
    // changed topic beyond the preview rows has no entry here and emits nothing.
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const Row &entry = m_rows[size_t(row)];
        if (entry.kind == kind && entry.sourceRow >= first && entry.sourceRow <= last) {
            Q_EMIT dataChanged(index(row), index(row), shifted);
        }
    }
}

int ResultCompositeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ResultCompositeModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row &row = m_rows[size_t(index.row())];
    if (role == KindRole) {
        return int(row.kind);
    }
    if (role == SourceRowRole) {
        return row.sourceRow;
    }
    // The upper bound keeps content roles out of the topic list. A role of the other kind falls
    // through to an empty value, so a delegate may ask any row for any role.
    if (row.kind == Topic && role >= TopicRoleBase && role < FeedRoleBase && m_topics) {
        SearchTopicListModel *topics = m_topics->topics();
        return topics->data(topics->index(row.sourceRow), role - TopicRoleBase + Qt::UserRole);
    }
    if (row.kind == Feed && role >= FeedRoleBase && m_contents) {
        SearchFeedListModel *feeds = m_contents->feeds();
        return feeds->data(feeds->index(row.sourceRow), role - FeedRoleBase + Qt::UserRole);
    }
    return {};
}

QHash<int, QByteArray> ResultCompositeModel::roleNames() const
{
    QHash<int, QByteArray> names { { KindRole, "kind" }, { SourceRowRole, "sourceRow" } };
    // The row roles keep the names of the lists they come from; the live record of a row is
    // "topicRecord" or "feedRecord", as both lists call theirs "record".
    const SearchTopicListModel topics;
    const auto topicNames = topics.roleNames();
    for (auto it = topicNames.begin(); it != topicNames.end(); ++it) {
        // Roles below FirstExtraRole exist in both lists under the same names, so they get a
        // prefix; without it two role numbers would share one name and QML could not tell them
        // apart.
        const bool own = it.key() >= LiveListModel::FirstExtraRole;
        names.insert(it.key() - Qt::UserRole + TopicRoleBase,
            own ? it.value() : "topic" + it.value().mid(0, 1).toUpper() + it.value().mid(1));
    }
    const SearchFeedListModel feeds;
    const auto feedNames = feeds.roleNames();
    for (auto it = feedNames.begin(); it != feedNames.end(); ++it) {
        const bool own = it.key() >= LiveListModel::FirstExtraRole;
        names.insert(it.key() - Qt::UserRole + FeedRoleBase,
            own ? it.value() : "feed" + it.value().mid(0, 1).toUpper() + it.value().mid(1));
    }
    return names;
}
