#pragma once

#include "index_path.h"

#include <QAbstractListModel>
#include <QJSValue>
#include <QtQml/qqmlregistration.h>
#include <functional>

// Maps a flat list of items onto an optional list header, sections, section headers and rows.
// The page says how many sections there are and how many rows each has (from C++ with
// setRowCountOf, or from QML with a function); counts are asked afresh on every call, and
// reload() tells the list that they changed. As a list model each item carries its index path.
class QZListViewHandler : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int sectionCount READ sectionCount WRITE setSectionCount NOTIFY countsChanged)
    Q_PROPERTY(bool hasHeader READ hasHeader WRITE setHasHeader NOTIFY countsChanged)
    Q_PROPERTY(bool hasSectionHeader READ hasSectionHeader WRITE setHasSectionHeader NOTIFY countsChanged)
    Q_PROPERTY(QJSValue rowCountOf READ rowCountOfFunction WRITE setRowCountOfFunction NOTIFY countsChanged)
    Q_PROPERTY(int count READ allItemCount NOTIFY countsChanged)

public:
    enum Roles { FlatIndexRole = Qt::UserRole + 1, SectionRole, RowRole, TypeRole };

    explicit QZListViewHandler(QObject *parent = nullptr);

    int sectionCount() const { return m_sectionCount; }
    void setSectionCount(int count);
    bool hasHeader() const { return m_hasHeader; }
    void setHasHeader(bool value);
    bool hasSectionHeader() const { return m_hasSectionHeader; }
    void setHasSectionHeader(bool value);
    void setRowCountOf(std::function<int(int)> rowCountOf);
    QJSValue rowCountOfFunction() const { return m_rowCountOfJs; }
    void setRowCountOfFunction(const QJSValue &function);

    Q_INVOKABLE int allItemCount() const;
    Q_INVOKABLE int countBySection(int section) const;
    Q_INVOKABLE int amountBySection(int section) const;
    Q_INVOKABLE IndexPath indexPathFromIndex(int index) const;
    // The page's counts changed: the list asks again.
    Q_INVOKABLE void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countsChanged();

private:
    int rowCountOf(int section) const;

    int m_sectionCount = 0;
    bool m_hasHeader = false;
    bool m_hasSectionHeader = false;
    std::function<int(int)> m_rowCountOf;
    QJSValue m_rowCountOfJs;
};
