/*
 * Presents several sections as one flat list: an optional list header, then for each section an
 * optional header and its rows. Row counts come from a section's model or from a page function and
 * are cached in m_rows, and flat positions are computed from that cache, not from the live
 * sources. Changes in a followed model are translated into inserts, removals and data changes of
 * the flat list. For these the flat range is announced with the old counts, then the cache
 * changes, then the end call is made; another order would give views wrong positions.
 */
#include "qz_list_view_handler.h"

#include <algorithm>

QZListViewHandler::QZListViewHandler(QObject *parent)
    : QAbstractListModel(parent)
{
}

void QZListViewHandler::setSectionCount(int count)
{
    if (m_sectionCount != count) {
        m_sectionCount = count;
        reload();
    }
}

void QZListViewHandler::setHasHeader(bool value)
{
    if (m_hasHeader != value) {
        m_hasHeader = value;
        reload();
    }
}

void QZListViewHandler::setHasSectionHeader(bool value)
{
    if (m_hasSectionHeader != value) {
        m_hasSectionHeader = value;
        reload();
    }
}

// Two functions cannot be compared, so setting one resets the list even if it is the same as
// before.
void QZListViewHandler::setRowCountOf(std::function<int(int)> rowCountOf)
{
    m_rowCountOf = std::move(rowCountOf);
    reload();
    checkCountsLater();
}

void QZListViewHandler::setRowCountOfFunction(const QJSValue &function)
{
    m_rowCountOfJs = function;
    reload();
    checkCountsLater();
}

void QZListViewHandler::checkCountsLater()
{
    // A page sets its function while it is being built, often before the object the function
    // reads: once the build is done the counts are read again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The reset recounts all sections, so the first difference settles the matter; without
            // one the views keep their items.
            for (int s = 0; s < m_sectionCount; ++s) {
                if (freshRowCount(s) != rowsOf(s)) {
                    reload();
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

QVariantList QZListViewHandler::sectionModels() const
{
    QVariantList models;
    for (const Section &section : m_sections) {
        models.append(QVariant::fromValue<QObject *>(section.model.data()));
    }
    return models;
}

// The old connections are dropped before the list is cleared, since their handles are stored in
// it. An entry that is not an item model keeps its place as a section without a model, so later
// sections do not shift. The section count is not changed here.
void QZListViewHandler::setSectionModels(const QVariantList &models)
{
    for (Section &section : m_sections) {
        unfollow(section);
    }
    m_sections.clear();
    for (const QVariant &entry : models) {
        Section section;
        section.model = qobject_cast<QAbstractItemModel *>(entry.value<QObject *>());
        m_sections.append(section);
    }
    for (int s = 0; s < m_sections.size(); ++s) {
        follow(s);
    }
    reload();
    Q_EMIT sectionModelsChanged();
}

void QZListViewHandler::setSectionModel(int section, QAbstractItemModel *model)
{
    if (section < 0) {
        return;
    }
    // Gaps are filled with empty sections: setting section 2 on an empty list makes three entries.
    while (m_sections.size() <= section) {
        m_sections.append(Section {});
    }
    unfollow(m_sections[section]);
    m_sections[section].model = model;
    follow(section);
    reload();
    Q_EMIT sectionModelsChanged();
}

void QZListViewHandler::unfollow(Section &section)
{
    for (const QMetaObject::Connection &connection : std::as_const(section.connections)) {
        disconnect(connection);
    }
    section.connections.clear();
    section.model.clear();
    section.recordRole = -1;
}

// Sections at or beyond m_sectionCount are not found, because m_rows has no entry for them;
// signals from their models are then ignored.
int QZListViewHandler::sectionOf(const QAbstractItemModel *model) const
{
    for (int s = 0; s < m_sections.size() && s < m_sectionCount; ++s) {
        if (m_sections.at(s).model == model) {
            return s;
        }
    }
    return -1;
}

void QZListViewHandler::follow(int s)
{
    Section &section = m_sections[s];
    QAbstractItemModel *model = section.model;
    if (!model) {
        return;
    }
    // The role is looked up by name, since section models may number it differently; -1 means the
    // model has none.
    section.recordRole = model->roleNames().key(QByteArrayLiteral("record"), -1);
    // Each signal finds the model's section again: the list of models may have changed since.
    auto &c = section.connections;
    c << connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this, model](const QModelIndex &parent, int first, int last) {
            const int s = sectionOf(model);
            if (s >= 0 && !parent.isValid()) {
                // m_rows still has the old count here, which is what beginInsertRows expects. With
                // a list header and section headers, a row put at 2 in section 0 lands at 1 + 1 +
                // 2 = 4. Child rows of a tree model are ignored.
                beginInsertRows({}, flatRow(s, first), flatRow(s, last));
            }
        });
    c << connect(
        model, &QAbstractItemModel::rowsInserted, this, [this, model](const QModelIndex &parent, int first, int last) {
            const int s = sectionOf(model);
            if (s >= 0 && !parent.isValid()) {
                // The count must grow between the begin and end calls, so that rowCount() is
                // already right when views hear of the insert.
                m_rows[s] += last - first + 1;
                endInsertRows();
                positionsMovedFrom(flatRow(s, last + 1));
                Q_EMIT countsChanged();
            }
        });
    c << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this, model](const QModelIndex &parent, int first, int last) {
            const int s = sectionOf(model);
            if (s >= 0 && !parent.isValid()) {
                beginRemoveRows({}, flatRow(s, first), flatRow(s, last));
            }
        });
    c << connect(
        model, &QAbstractItemModel::rowsRemoved, this, [this, model](const QModelIndex &parent, int first, int last) {
            const int s = sectionOf(model);
            if (s >= 0 && !parent.isValid()) {
                m_rows[s] -= last - first + 1;
                endRemoveRows();
                positionsMovedFrom(flatRow(s, first));
                Q_EMIT countsChanged();
            }
        });
    // A section's reset (its refresh) leaves the other sections and the list header standing.
    c << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this, model] {
        const int s = sectionOf(model);
        if (s >= 0 && m_rows[s] > 0) {
            // The rows leave as an ordinary removal while the model's old content is still
            // announced. The cached count of 0 is what the modelReset handler below builds on.
            beginRemoveRows({}, flatRow(s, 0), flatRow(s, m_rows[s] - 1));
            m_rows[s] = 0;
            endRemoveRows();
            positionsMovedFrom(flatRow(s, 0));
        }
    });
    c << connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        const int s = sectionOf(model);
        if (s < 0) {
            return;
        }
        // A reset may change the model's roles, so the number is looked up again.
        m_sections[s].recordRole = model->roleNames().key(QByteArrayLiteral("record"), -1);
        const int rows = std::max(0, model->rowCount());
        if (rows > 0) {
            // The section is empty in the cache at this point, so the model's rows all come in as
            // new ones from row 0.
            beginInsertRows({}, flatRow(s, 0), flatRow(s, rows - 1));
            m_rows[s] = rows;
            endInsertRows();
            positionsMovedFrom(flatRow(s, rows));
        }
        Q_EMIT countsChanged();
    });
    c << connect(model, &QAbstractItemModel::dataChanged, this,
        [this, model](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            const int s = sectionOf(model);
            // Rows beyond the cached count are not known to the views yet, so a change that
            // reaches them is not passed on.
            if (s < 0 || topLeft.parent().isValid() || bottomRight.row() >= m_rows[s]) {
                return;
            }
            Q_EMIT dataChanged(index(flatRow(s, topLeft.row())), index(flatRow(s, bottomRight.row())), { RecordRole });
        });
    // Moves and re-sorts are not told apart: the list starts over.
    c << connect(model, &QAbstractItemModel::layoutChanged, this, &QZListViewHandler::reload);
    c << connect(model, &QAbstractItemModel::rowsMoved, this, &QZListViewHandler::reload);
    c << connect(model, &QObject::destroyed, this, &QZListViewHandler::reload);
}

// Reads the count from the source: the section's model first, then the C++ function, then the QML
// function. Negative counts and results that are not numbers become 0, so the position sums never
// run backwards.
int QZListViewHandler::freshRowCount(int section) const
{
    if (section < m_sections.size()) {
        if (const QAbstractItemModel *model = m_sections.at(section).model) {
            return std::max(0, model->rowCount());
        }
    }
    if (m_rowCountOf) {
        return std::max(0, m_rowCountOf(section));
    }
    if (m_rowCountOfJs.isCallable()) {
        const QJSValue result = m_rowCountOfJs.call({ QJSValue(section) });
        return result.isNumber() ? std::max(0, result.toInt()) : 0;
    }
    return 0;
}

// The cached count; a section outside the cache counts as empty.
int QZListViewHandler::rowsOf(int section) const
{
    return section >= 0 && section < m_rows.size() ? m_rows.at(section) : 0;
}

void QZListViewHandler::takeCounts()
{
    m_rows.clear();
    for (int s = 0; s < m_sectionCount; ++s) {
        m_rows.append(freshRowCount(s));
    }
}

// A section header counts even when its section has no rows.
int QZListViewHandler::countBySection(int section) const
{
    return rowsOf(section) + (m_hasSectionHeader ? 1 : 0);
}

// Adds up the items of the sections from 0 to `section` inclusive, without the list header.
int QZListViewHandler::amountBySection(int section) const
{
    int total = 0;
    for (int s = 0; s <= section; ++s) {
        total += countBySection(s);
    }
    return section < 1 ? countBySection(section) : total;
}

// With both kinds of header and sections of 3 and 2 rows this is 1 + 4 + 3 = 8.
int QZListViewHandler::allItemCount() const
{
    return (m_hasHeader ? 1 : 0) + (m_sectionCount > 0 ? amountBySection(m_sectionCount - 1) : 0);
}

int QZListViewHandler::sectionStart(int section) const
{
    int start = m_hasHeader ? 1 : 0;
    for (int s = 0; s < section; ++s) {
        start += countBySection(s);
    }
    return start;
}

// In a list with both kinds of header and 3 rows in section 0, row 0 of section 1 is at 1 + 4 + 1
// + 0 = 6. `row` may equal the row count, which gives the position just behind the section.
int QZListViewHandler::flatRow(int section, int row) const
{
    return sectionStart(section) + (m_hasSectionHeader ? 1 : 0) + row;
}

// Items behind an insert or removal keep their section and type, but their flat index may have
// shifted, and views do not read it again unless told. Nothing is sent if the change was at the
// end.
void QZListViewHandler::positionsMovedFrom(int flat)
{
    const int last = allItemCount() - 1;
    if (flat <= last) {
        Q_EMIT dataChanged(index(flat), index(last), { FlatIndexRole, RowRole });
    }
}

// The reverse of flatRow(). With both kinds of header and sections of 3 and 2 rows, index 6 gives
// p = 5; section 0 ends at 4, section 1 at 7, so section 1 holds it with e = 1, which is row 0.
IndexPath QZListViewHandler::indexPathFromIndex(int index) const
{
    IndexPath path;
    path.index = index;
    if (index == 0 && m_hasHeader) {
        path.type = IndexPathType::Header;
        return path;
    }
    const int p = m_hasHeader ? index - 1 : index;
    int before = 0;
    int section = 0;
    // The walk stops at the last section: an index past the end lands there instead of asking the
    // page for sections it does not have (and never ending when they all count 0).
    for (;; ++section) {
        const int total = before + countBySection(section);
        // A section without items leaves the total unchanged and is passed over, unless it is the
        // last.
        if (total > p || section >= m_sectionCount - 1) {
            break;
        }
        before = total;
    }
    path.section = section;
    const int e = p - before;
    if (m_hasSectionHeader) {
        if (e == 0) {
            path.type = IndexPathType::SectionHeader;
            // A section header and the first row both have row 0; the type tells them apart.
            path.row = 0;
        } else {
            path.row = e - 1;
        }
    } else {
        path.row = e;
    }
    return path;
}

void QZListViewHandler::reload()
{
    // The counts are replaced inside the reset, so views do not see new counts with old items.
    beginResetModel();
    takeCounts();
    endResetModel();
    emit countsChanged();
}

void QZListViewHandler::reloadAppended()
{
    // All counts are read and compared before the first insert is announced, so the fallback to a
    // full reset does not come halfway through. A section that shrank or has no cached count
    // forces that reset.
    QList<int> fresh;
    for (int s = 0; s < m_sectionCount; ++s) {
        fresh.append(freshRowCount(s));
        if (s >= m_rows.size() || fresh.last() < m_rows.at(s)) {
            reload();
            return;
        }
    }
    for (int s = 0; s < m_sectionCount; ++s) {
        if (fresh.at(s) > m_rows.at(s)) {
            // Growth from 3 to 5 inserts rows 3 to 4. Each count is stored before the next section
            // is handled, so later positions include the growth before them.
            beginInsertRows({}, flatRow(s, m_rows.at(s)), flatRow(s, fresh.at(s) - 1));
            m_rows[s] = fresh.at(s);
            endInsertRows();
            positionsMovedFrom(flatRow(s, fresh.at(s)));
        }
    }
    emit countsChanged();
}

void QZListViewHandler::insertSectionRows(int section, int row, int count)
{
    // `row` may equal the count, which appends. A range that does not fit the cache leads to a
    // full recount instead.
    if (section < 0 || section >= m_rows.size() || count <= 0 || row < 0 || row > m_rows.at(section)) {
        reload();
        return;
    }
    beginInsertRows({}, flatRow(section, row), flatRow(section, row + count - 1));
    // The cache moves by `count` without asking the source, so the caller's number has to match
    // what the source gained.
    m_rows[section] += count;
    endInsertRows();
    positionsMovedFrom(flatRow(section, row + count));
    emit countsChanged();
}

void QZListViewHandler::removeSectionRows(int section, int row, int count)
{
    // `row + count` may equal the cached count, which removes the section's tail.
    if (section < 0 || section >= m_rows.size() || count <= 0 || row < 0 || row + count > m_rows.at(section)) {
        reload();
        return;
    }
    beginRemoveRows({}, flatRow(section, row), flatRow(section, row + count - 1));
    m_rows[section] -= count;
    endRemoveRows();
    positionsMovedFrom(flatRow(section, row));
    emit countsChanged();
}

int QZListViewHandler::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so an item has no children.
    return parent.isValid() ? 0 : allItemCount();
}

QVariant QZListViewHandler::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const IndexPath path = indexPathFromIndex(index.row());
    switch (role) {
    case FlatIndexRole:
        return path.index;
    case SectionRole:
        return path.section;
    case RowRole:
        return path.row;
    case TypeRole:
        return path.type;
    case RecordRole: {
        // Headers have no record, nor do rows of a section without a model.
        if (path.type != IndexPathType::Row || path.section >= m_sections.size()) {
            return {};
        }
        const Section &section = m_sections.at(path.section);
        // The cache can be ahead of the model, for instance after rows were taken out but before
        // rowsRemoved is handled here.
        if (!section.model || section.recordRole < 0 || path.row >= section.model->rowCount()) {
            return {};
        }
        return section.model->data(section.model->index(path.row, 0), section.recordRole);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> QZListViewHandler::roleNames() const
{
    return { { FlatIndexRole, "flatIndex" }, { SectionRole, "section" }, { RowRole, "row" }, { TypeRole, "type" },
        { RecordRole, "record" } };
}
