/*
 * Serves link entries as a flat list model built on two parallel lists, m_entries and m_live,
 * which must keep the same length and order. m_live has the shared live record of a row's item, or
 * null where there is no item with an id. Changes to the rows touch both lists between the model's
 * begin and end calls and adjust the record connections afterwards. A record's changed signal then
 * comes back through liveChanged() as dataChanged for the rows showing it.
 */
#include "feature/subject_manager/subject_manager_source_rows.h"

#include "common/live/live_records.h"

#include <algorithm>

SubjectManagerSourceRows::SubjectManagerSourceRows(QObject *parent)
    : QAbstractListModel(parent)
{
}

SubjectManagerSourceRows::~SubjectManagerSourceRows() = default;

int SubjectManagerSourceRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

SubjectManagerSourceRows::Entry SubjectManagerSourceRows::at(int row) const
{
    return row >= 0 && row < count() ? m_entries[size_t(row)] : nullptr;
}

QSharedPointer<LiveFeed> SubjectManagerSourceRows::liveAt(int row) const
{
    return row >= 0 && row < m_live.size() ? m_live.at(row) : nullptr;
}

QVariantMap SubjectManagerSourceRows::rowAt(int row) const
{
    const Entry entry = at(row);
    if (!entry) {
        return {};
    }
    QVariantMap shown;
    shown.insert(QStringLiteral("url"), entry->url);
    shown.insert(QStringLiteral("taskId"), entry->taskId);
    shown.insert(QStringLiteral("state"), int(entry->state()));
    shown.insert(QStringLiteral("showLoading"), entry->showLoading());
    // Without an item the map has no "feed" or "feedId" key at all.
    if (entry->feed) {
        const QSharedPointer<LiveFeed> live = liveAt(row);
        // The live record is preferred because it carries changes made elsewhere; the entry's own
        // copy serves a row without one.
        shown.insert(QStringLiteral("feed"), QVariant::fromValue(live ? live->feed() : *entry->feed));
        shown.insert(QStringLiteral("feedId"), QString::number(entry->feed->id.value_or(0)));
    }
    return shown;
}

QVariant SubjectManagerSourceRows::data(const QModelIndex &index, int role) const
{
    if (role != RecordRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    return rowAt(index.row());
}

QHash<int, QByteArray> SubjectManagerSourceRows::roleNames() const
{
    return { { RecordRole, "record" } };
}

QSharedPointer<LiveFeed> SubjectManagerSourceRows::liveOf(const Entry &entry)
{
    // The entry's item is the back end's latest word on it (a page, a finished task).
    return entry->feed && entry->feed->id ? LiveRecords::get().updateFeed(*entry->feed) : nullptr;
}

// Both ends are inclusive, so an empty model's range of 0 to -1 connects nothing.
void SubjectManagerSourceRows::follow(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (const QSharedPointer<LiveFeed> &live = m_live.at(row)) {
            // One record can be on several rows; without the unique connection each change would
            // reach liveChanged() several times.
            connect(
                live.data(), &LiveRecord::changed, this, &SubjectManagerSourceRows::liveChanged, Qt::UniqueConnection);
        }
    }
}

// Call it after the rows have left m_live, otherwise contains() still finds them and nothing is
// disconnected.
void SubjectManagerSourceRows::unfollowGone(const QList<QSharedPointer<LiveFeed>> &gone)
{
    // `gone` still holds them; one may be on another row as well.
    for (const QSharedPointer<LiveFeed> &live : gone) {
        if (live && !m_live.contains(live)) {
            disconnect(live.data(), &LiveRecord::changed, this, &SubjectManagerSourceRows::liveChanged);
        }
    }
}

void SubjectManagerSourceRows::liveChanged()
{
    // sender() is set only during a signal's delivery, so this must not be called directly.
    const auto *changed = qobject_cast<LiveFeed *>(sender());
    // The loop does not stop at the first match, as the record may be on further rows.
    for (int row = 0; row < m_live.size(); ++row) {
        if (m_live.at(row).data() == changed) {
            const QModelIndex at = index(row);
            Q_EMIT dataChanged(at, at, { RecordRole });
        }
    }
}

void SubjectManagerSourceRows::reset(std::vector<Entry> entries)
{
    // This copy keeps the old records alive past clear(), so they can still be disconnected below.
    const QList<QSharedPointer<LiveFeed>> gone = m_live;
    beginResetModel();
    m_entries = std::move(entries);
    m_live.clear();
    for (const Entry &entry : m_entries) {
        m_live.append(liveOf(entry));
    }
    endResetModel();
    unfollowGone(gone);
    follow(0, count() - 1);
    Q_EMIT countChanged();
}

void SubjectManagerSourceRows::insert(int row, std::vector<Entry> entries)
{
    if (entries.empty()) {
        return;
    }
    // A row out of range is moved to the nearest end: -5 inserts at the front, one past the end
    // appends.
    row = std::clamp(row, 0, count());
    const int added = int(entries.size());
    // The last row is inclusive: 3 entries at row 2 are announced as 2 to 4.
    beginInsertRows({}, row, row + added - 1);
    // The live records come first because the entries are moved out of the vector below.
    for (int i = 0; i < added; ++i) {
        m_live.insert(row + i, liveOf(entries[size_t(i)]));
    }
    m_entries.insert(
        m_entries.begin() + row, std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    endInsertRows();
    follow(row, row + added - 1);
    Q_EMIT countChanged();
}

void SubjectManagerSourceRows::append(std::vector<Entry> entries)
{
    insert(count(), std::move(entries));
}

std::vector<SubjectManagerSourceRows::Entry> SubjectManagerSourceRows::removeIf(
    const std::function<bool(const Entry &)> &matches)
{
    // The choice is made in one pass before any row goes, so the predicate sees each entry once
    // and the result keeps row order.
    std::vector<bool> drop;
    drop.reserve(m_entries.size());
    std::vector<Entry> removed;
    for (const Entry &entry : m_entries) {
        drop.push_back(matches(entry));
        if (drop.back()) {
            removed.push_back(entry);
        }
    }
    // From the end, a run of rows at a time, so the rows before keep their numbers.
    for (int last = count() - 1; last >= 0; --last) {
        if (!drop[size_t(last)]) {
            continue;
        }
        // With rows 1, 2 and 4 of five marked, row 4 goes first, then 1 to 2 together; the marks
        // of lower rows stay valid throughout.
        int first = last;
        while (first > 0 && drop[size_t(first - 1)]) {
            --first;
        }
        beginRemoveRows({}, first, last);
        // Taken before the removal so that the records outlive it and can be disconnected.
        const QList<QSharedPointer<LiveFeed>> gone = m_live.mid(first, last - first + 1);
        m_entries.erase(m_entries.begin() + first, m_entries.begin() + last + 1);
        m_live.remove(first, last - first + 1);
        endRemoveRows();
        unfollowGone(gone);
        last = first;
    }
    if (!removed.empty()) {
        Q_EMIT countChanged();
    }
    return removed;
}

void SubjectManagerSourceRows::entryChanged(const Entry &entry)
{
    for (int row = 0; row < count(); ++row) {
        // Entries are matched by pointer: change the entry in place and pass that same one, as an
        // equal copy matches no row.
        if (m_entries[size_t(row)] != entry) {
            continue;
        }
        // A task that has just finished brings its item.
        if (!m_live.at(row) && entry->feed) {
            m_live[row] = liveOf(entry);
            follow(row, row);
        }
        // Sent even when no item arrived, since the entry's state or loading flag may have
        // changed.
        const QModelIndex at = index(row);
        Q_EMIT dataChanged(at, at, { RecordRole });
    }
}
