#pragma once

#include "model/discover/discover_tpl_data.h"
#include "model/live/live_topic.h"

#include <QAbstractListModel>
#include <QSharedPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

// The entries of the discover columns list, top to bottom: the search box; then, during the first
// load, the placeholder picture alone; otherwise one entry per column in server order, each with
// what its template shows (DiscoverTemplateData), and the closing "查看全部主题" entry when there is
// at least one column.
class DiscoverColumnsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by DiscoverHomeViewmodel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Kind { SearchBox = 0, Placeholder = 1, ColumnEntry = 2, Footer = 3 };
    Q_ENUM(Kind)

    enum Role {
        KindRole = Qt::UserRole, // a Kind
        ColumnIndexRole, // the column's position among the columns; -1 for the other entries
        TplTypeRole, // the template number; 0 when absent
        TrackColumnIdRole, // id and template title joined by "_"
        TitleRole, // the title row's text ("" when absent)
        JumpUrlRole, // the "更多" link ("" when absent)
        HasMoreRole, // the "更多" link shows
        ShowTitleRowRole, // every known template but three sits under the shared title row
        ViewRole, // what the template shows (a DiscoverTemplate...View)
    };

    explicit DiscoverColumnsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The number of columns (not of entries).
    int count() const { return int(m_columns.size()); }
    void setColumns(std::vector<DiscoverTplData> columns);
    void setFirstLoading(bool firstLoading);
    // The live instances of the columns' topics (their subscription flag and count as every
    // screen shows them).
    const std::vector<QSharedPointer<LiveTopic>> &liveTopics() const { return m_liveTopics; }
    // The column at a column index.
    const DiscoverTplData *column(int columnIndex) const;

Q_SIGNALS:
    void countChanged();

private:
    Kind kindAt(int row) const;
    // A topic's record changed: the columns that show another look of it than the record now has
    // are built again from it.
    void followTopic(qint64 id);

    bool m_firstLoading = true;
    std::vector<DiscoverTplData> m_columns;
    std::vector<QVariant> m_views;
    // Held while the columns are shown: every button of a topic, also one built again after
    // scrolling, shows the one live flag and count, and no copy here needs updating.
    std::vector<QSharedPointer<LiveTopic>> m_liveTopics;
    // The context of the connections to the shown topics' changes, made anew with the columns.
    std::unique_ptr<QObject> m_following;
};
