#include "qz_list_view_handler.h"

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

void QZListViewHandler::setRowCountOf(std::function<int(int)> rowCountOf)
{
    m_rowCountOf = std::move(rowCountOf);
    reload();
}

void QZListViewHandler::setRowCountOfFunction(const QJSValue &function)
{
    m_rowCountOfJs = function;
    reload();
}

int QZListViewHandler::rowCountOf(int section) const
{
    if (m_rowCountOf) {
        return std::max(0, m_rowCountOf(section));
    }
    if (m_rowCountOfJs.isCallable()) {
        const QJSValue result = m_rowCountOfJs.call({ QJSValue(section) });
        return result.isNumber() ? std::max(0, result.toInt()) : 0;
    }
    return 0;
}

int QZListViewHandler::countBySection(int section) const
{
    return rowCountOf(section) + (m_hasSectionHeader ? 1 : 0);
}

int QZListViewHandler::amountBySection(int section) const
{
    int total = 0;
    for (int s = 0; s <= section; ++s) {
        total += countBySection(s);
    }
    return section < 1 ? countBySection(section) : total;
}

int QZListViewHandler::allItemCount() const
{
    return (m_hasHeader ? 1 : 0) + (m_sectionCount > 0 ? amountBySection(m_sectionCount - 1) : 0);
}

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
    beginResetModel();
    endResetModel();
    emit countsChanged();
}

int QZListViewHandler::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : allItemCount();
}

QVariant QZListViewHandler::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= allItemCount()) {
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
    default:
        return {};
    }
}

QHash<int, QByteArray> QZListViewHandler::roleNames() const
{
    return { { FlatIndexRole, "flatIndex" }, { SectionRole, "section" }, { RowRole, "row" }, { TypeRole, "type" } };
}
