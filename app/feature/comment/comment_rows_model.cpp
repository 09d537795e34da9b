#include "feature/comment/comment_rows_model.h"

#include <algorithm>

CommentRowsModel::CommentRowsModel(QHash<int, QByteArray> roles, DataFn data, QObject *parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles))
    , m_data(std::move(data))
{
}

int CommentRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CommentRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || !m_roles.contains(role)) {
        return {};
    }
    return m_data(index.row(), role);
}

void CommentRowsModel::apply(std::vector<Row> next)
{
    const size_t oldCount = m_rows.size();
    const size_t newCount = next.size();
    size_t head = 0;
    while (head < oldCount && head < newCount && m_rows[head].key == next[head].key) {
        ++head;
    }
    size_t tail = 0;
    while (tail < oldCount - head && tail < newCount - head
        && m_rows[oldCount - 1 - tail].key == next[newCount - 1 - tail].key) {
        ++tail;
    }
    // Looks of the kept rows, compared before the rows move.
    std::vector<int> changed;
    for (size_t i = 0; i < head; ++i) {
        if (m_rows[i].look != next[i].look) {
            changed.push_back(int(i));
        }
    }
    for (size_t i = 0; i < tail; ++i) {
        if (m_rows[oldCount - 1 - i].look != next[newCount - 1 - i].look) {
            changed.push_back(int(newCount - 1 - i));
        }
    }
    const int removed = int(oldCount - head - tail);
    const int inserted = int(newCount - head - tail);
    if (removed > 0) {
        beginRemoveRows({}, int(head), int(head) + removed - 1);
        m_rows.erase(m_rows.begin() + qsizetype(head), m_rows.begin() + qsizetype(head) + removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, int(head), int(head) + inserted - 1);
        m_rows.insert(m_rows.begin() + qsizetype(head), next.begin() + qsizetype(head),
            next.begin() + qsizetype(head) + inserted);
        endInsertRows();
    }
    m_rows = std::move(next);
    std::sort(changed.begin(), changed.end());
    for (const int row : changed) {
        Q_EMIT dataChanged(index(row), index(row));
    }
    if (removed != inserted) {
        Q_EMIT countChanged();
    }
}
