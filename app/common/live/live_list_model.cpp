/*
 * Holds an ordered list of shared records for views and pages it one request at a time. A request
 * opened by beginRequest() is closed by finishRefresh(), finishLoadMore() or finishFailure(),
 * which all go through endRequest() to clear the busy flag. Changes to the rows also track or
 * untrack their records, so a record's change signal reaches recordChanged() while it is listed.
 */
#include "common/live/live_list_model.h"

#include <algorithm>

LiveListModel::LiveListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

LiveListModel::~LiveListModel() = default;

int LiveListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LiveListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const LiveRecord &record = *m_rows.at(index.row());
    switch (role) {
    case RecordRole:
        // The variant carries a bare pointer and does not keep the record alive.
        return QVariant::fromValue(const_cast<LiveRecord *>(&record));
    case RecordIdRole:
        return record.idText();
    default:
        return extraData(record, index.row(), role);
    }
}

QVariant LiveListModel::extraData(const LiveRecord &, int, int) const
{
    return {};
}

QHash<int, QByteArray> LiveListModel::roleNames() const
{
    // The base names go in last, so they win if a subclass uses the same role number.
    QHash<int, QByteArray> names = extraRoles();
    names.insert(RecordRole, "record");
    names.insert(RecordIdRole, "recordId");
    return names;
}

QSharedPointer<LiveRecord> LiveListModel::recordAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QSharedPointer<LiveRecord>();
}

int LiveListModel::rowOf(qint64 id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row)->id() == id) {
            return row;
        }
    }
    return -1;
}

bool LiveListModel::beginRequest()
{
    if (m_busy) {
        return false;
    }
    m_busy = true;
    Q_EMIT pagingChanged();
    return true;
}

void LiveListModel::finishRefresh(Rows rows, std::optional<QString> cursor, bool hasMore)
{
    beginResetModel();
    // The old rows are kept past the reset for untrackGone() to compare with the new ones: a
    // record on both keeps its connection and is not released.
    Rows old = std::move(m_rows);
    m_rows = std::move(rows);
    endResetModel();
    untrackGone(old);
    track(m_rows);
    m_cursor = std::move(cursor);
    m_hasMore = hasMore;
    Q_EMIT countChanged();
    endRequest(true, true);
}

void LiveListModel::finishLoadMore(Rows rows, std::optional<QString> cursor, bool hasMore)
{
    m_cursor = std::move(cursor);
    m_hasMore = hasMore;
    insertRecords(int(m_rows.size()), rows);
    endRequest(false, true);
}

void LiveListModel::finishFailure()
{
    // A failure with no rows counts as a refresh, which ends the first loading; with rows present
    // that flag stays as it was.
    endRequest(m_rows.isEmpty(), false);
}

void LiveListModel::endRequest(bool refresh, bool success)
{
    m_busy = false;
    if (refresh || success) {
        m_isFirstLoading = false;
    }
    Q_EMIT pagingChanged();
    Q_EMIT requestFinished(refresh, success, m_hasMore);
}

void LiveListModel::clear()
{
    if (!m_rows.isEmpty()) {
        beginResetModel();
        Rows old = std::move(m_rows);
        m_rows.clear();
        endResetModel();
        untrackGone(old);
        Q_EMIT countChanged();
    }
    m_cursor.reset();
    m_hasMore = false;
    Q_EMIT pagingChanged();
}

void LiveListModel::insertRecords(int row, const Rows &rows)
{
    if (rows.isEmpty()) {
        return;
    }
    // With 5 rows, a row of 9 becomes 5 and appends; three records are then announced as rows 5 to
    // 7, the last one inclusive.
    row = std::clamp(row, 0, int(m_rows.size()));
    beginInsertRows({}, row, row + int(rows.size()) - 1);
    for (int i = 0; i < rows.size(); ++i) {
        m_rows.insert(row + i, rows.at(i));
    }
    endInsertRows();
    track(rows);
    Q_EMIT countChanged();
}

void LiveListModel::removeRecordAt(int row)
{
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    beginRemoveRows({}, row, row);
    // This reference keeps the record alive until untrackGone() has disconnected it.
    const QSharedPointer<LiveRecord> gone = m_rows.takeAt(row);
    endRemoveRows();
    untrackGone({ gone });
    Q_EMIT countChanged();
}

int LiveListModel::removeRecord(qint64 id)
{
    int removed = 0;
    // Going from the end, a removal shifts only rows already checked, so duplicates of the id all
    // go.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (m_rows.at(row)->id() == id) {
            removeRecordAt(row);
            ++removed;
        }
    }
    return removed;
}

void LiveListModel::track(const Rows &rows)
{
    for (const QSharedPointer<LiveRecord> &record : rows) {
        // A record may be on several rows or be tracked again after a refresh; a second connection
        // would announce each change twice.
        connect(record.data(), &LiveRecord::changed, this, &LiveListModel::recordChanged, Qt::UniqueConnection);
    }
}

void LiveListModel::untrackGone(const Rows &gone)
{
    for (const QSharedPointer<LiveRecord> &record : gone) {
        // Needs m_rows already updated: a record still on another row stays connected.
        if (!m_rows.contains(record)) {
            disconnect(record.data(), &LiveRecord::changed, this, &LiveListModel::recordChanged);
            released(*record);
        }
    }
}

void LiveListModel::recordChanged()
{
    const auto *changedRecord = qobject_cast<LiveRecord *>(sender());
    for (int row = 0; row < m_rows.size(); ++row) {
        // The search goes on after a match, as the same record may fill several rows.
        if (m_rows.at(row).data() == changedRecord) {
            const QModelIndex at = index(row);
            Q_EMIT dataChanged(at, at);
        }
    }
}
