#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

// The rows of a comment list for a QML view. The view model describes its rows after each change
// (a key naming what a row shows, and a look: the values it draws) and the model tells the view
// only what differs: rows inserted, rows removed, and dataChanged for rows whose look changed.
// The values themselves are read from the view model when the view asks.
class CommentRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a comment list's view model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    struct Row {
        QString key;
        QString look;
        bool operator==(const Row &) const = default;
    };
    using DataFn = std::function<QVariant(int row, int role)>;

    CommentRowsModel(QHash<int, QByteArray> roles, DataFn data, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return m_roles; }

    // The rows as they are now: the common head and tail stay, the rows between are removed and
    // inserted, and a kept row whose look changed is announced.
    void apply(std::vector<Row> next);
    const std::vector<Row> &rows() const { return m_rows; }

Q_SIGNALS:
    void countChanged();

private:
    QHash<int, QByteArray> m_roles;
    DataFn m_data;
    std::vector<Row> m_rows;
};
