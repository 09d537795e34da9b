#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The base of the account lists' row models, each over a view model's own vector: the row count for
// QML and the two ways the rows change.
class AccountRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }

    // The rows were replaced, added or removed.
    void reload()
    {
        beginResetModel();
        endResetModel();
        Q_EMIT countChanged();
    }
    // Rows kept their place but show something else.
    void rowsChanged(int first, int last)
    {
        if (first >= 0 && last >= first && last < rowCount()) {
            Q_EMIT dataChanged(index(first), index(last));
        }
    }
    void rowChanged(int row) { rowsChanged(row, row); }

Q_SIGNALS:
    void countChanged();
};
