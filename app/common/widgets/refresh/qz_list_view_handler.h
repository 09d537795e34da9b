#pragma once

#include "index_path.h"

#include <QAbstractListModel>
#include <QJSValue>
#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// Maps a flat list of items onto an optional list header, sections, section headers and rows.
// The rows of a section come from the section's list model (`sectionModels`), else from the
// page's count function (setRowCountOf from C++, `rowCountOf` from QML). As a list model each item
// carries its index path and, for a section model's row, that model's "record".
//
// The handler answers the view from the counts it last told it, and tells the view only what
// changed, so delegates already shown stay (their pictures, pressed states and exposure): a
// section model's inserts, removals and changes arrive as the same signals at the flat positions,
// a section model's reset as the removal of its old rows and the insertion of its new ones. A page
// with a count function says what happened: reloadAppended() after a page was loaded,
// insertSectionRows/removeSectionRows for rows in between, reload() for a refresh or any change it
// cannot describe (the one reset).
class QZListViewHandler : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int sectionCount READ sectionCount WRITE setSectionCount NOTIFY countsChanged)
    Q_PROPERTY(bool hasHeader READ hasHeader WRITE setHasHeader NOTIFY countsChanged)
    Q_PROPERTY(bool hasSectionHeader READ hasSectionHeader WRITE setHasSectionHeader NOTIFY countsChanged)
    Q_PROPERTY(QJSValue rowCountOf READ rowCountOfFunction WRITE setRowCountOfFunction NOTIFY countsChanged)
    // One list model (or null) per section, in section order.
    Q_PROPERTY(QVariantList sectionModels READ sectionModels WRITE setSectionModels NOTIFY sectionModelsChanged)
    Q_PROPERTY(int count READ allItemCount NOTIFY countsChanged)

public:
    enum Roles { FlatIndexRole = Qt::UserRole + 1, SectionRole, RowRole, TypeRole, RecordRole };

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
    QVariantList sectionModels() const;
    void setSectionModels(const QVariantList &models);
    void setSectionModel(int section, QAbstractItemModel *model);

    Q_INVOKABLE int allItemCount() const;
    Q_INVOKABLE int countBySection(int section) const;
    Q_INVOKABLE int amountBySection(int section) const;
    Q_INVOKABLE IndexPath indexPathFromIndex(int index) const;
    // The page's counts changed in a way it cannot describe (a refresh): the list starts over.
    Q_INVOKABLE void reload();
    // Rows were only added at the ends of sections (a page loaded): they are inserted. A section
    // that shrank starts the list over.
    Q_INVOKABLE void reloadAppended();
    // `count` rows now stand at `row` of `section` / were taken from there.
    Q_INVOKABLE void insertSectionRows(int section, int row, int count);
    Q_INVOKABLE void removeSectionRows(int section, int row, int count);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countsChanged();
    void sectionModelsChanged();

private:
    struct Section {
        QPointer<QAbstractItemModel> model;
        int recordRole = -1;
        QList<QMetaObject::Connection> connections;
    };

    int freshRowCount(int section) const;
    int rowsOf(int section) const;
    int sectionStart(int section) const;
    int flatRow(int section, int row) const;
    void takeCounts();
    void checkCountsLater();
    // The items from flat index `flat` on moved: their index and row roles changed.
    void positionsMovedFrom(int flat);
    void follow(int section);
    void unfollow(Section &section);
    int sectionOf(const QAbstractItemModel *model) const;

    int m_sectionCount = 0;
    bool m_hasHeader = false;
    bool m_hasSectionHeader = false;
    std::function<int(int)> m_rowCountOf;
    QJSValue m_rowCountOfJs;
    QList<Section> m_sections;
    // Rows per section as the view was last told.
    QList<int> m_rows;
};
