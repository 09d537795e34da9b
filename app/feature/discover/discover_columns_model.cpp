#include "feature/discover/discover_columns_model.h"

#include "common/live/live_records.h"
#include "feature/discover/discover_template_data.h"

namespace {

template <typename Entry>
void shareTopics(const std::optional<std::vector<Entry>> &entries, std::vector<QSharedPointer<LiveTopic>> &out)
{
    if (!entries) {
        return;
    }
    for (const Entry &entry : *entries) {
        if (entry.groupData) {
            for (const TopicBeanData &topic : *entry.groupData) {
                out.push_back(LiveRecords::get().updateTopic(topic));
            }
        }
    }
}

} // namespace

DiscoverColumnsModel::DiscoverColumnsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int DiscoverColumnsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    if (m_firstLoading) {
        return 2;
    }
    return m_columns.empty() ? 1 : int(m_columns.size()) + 2;
}

DiscoverColumnsModel::Kind DiscoverColumnsModel::kindAt(int row) const
{
    if (row == 0) {
        return SearchBox;
    }
    if (m_firstLoading) {
        return Placeholder;
    }
    return row <= int(m_columns.size()) ? ColumnEntry : Footer;
}

QVariant DiscoverColumnsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (role < KindRole) {
        return {};
    }
    const Kind kind = kindAt(index.row());
    if (role == KindRole) {
        return int(kind);
    }
    if (kind != ColumnEntry) {
        // Every role but the view has a value, so that the entry views bind without undefined values.
        switch (role) {
        case ColumnIndexRole:
            return -1;
        case TplTypeRole:
            return 0;
        case HasMoreRole:
        case ShowTitleRowRole:
            return false;
        case ViewRole:
            return QVariant();
        default:
            return QString();
        }
    }
    const int columnIndex = index.row() - 1;
    const DiscoverTplData &column = m_columns[std::size_t(columnIndex)];
    const qint64 type = column.tplType.value_or(0);
    switch (role) {
    case ColumnIndexRole:
        return columnIndex;
    case TplTypeRole:
        return type;
    case TrackColumnIdRole:
        return column.trackColumnId();
    case TitleRole:
        return column.tplTitle.value_or(QString());
    case JumpUrlRole:
        return column.jumpUrl.value_or(QString());
    case HasMoreRole:
        return column.hasMore.value_or(false);
    case ShowTitleRowRole:
        return type == 1 || type == 2 || type == 4 || type == 5;
    case ViewRole:
        return m_views[std::size_t(columnIndex)];
    default:
        return {};
    }
}

QHash<int, QByteArray> DiscoverColumnsModel::roleNames() const
{
    return { { KindRole, "kind" }, { ColumnIndexRole, "columnIndex" }, { TplTypeRole, "tplType" },
        { TrackColumnIdRole, "trackColumnId" }, { TitleRole, "title" }, { JumpUrlRole, "jumpUrl" },
        { HasMoreRole, "hasMore" }, { ShowTitleRowRole, "showTitleRow" }, { ViewRole, "view" } };
}

void DiscoverColumnsModel::setColumns(std::vector<DiscoverTplData> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_views.clear();
    m_views.reserve(m_columns.size());
    std::vector<QSharedPointer<LiveTopic>> live;
    for (const DiscoverTplData &column : m_columns) {
        m_views.push_back(DiscoverTemplateData::build(column));
        shareTopics(column.tplOneList, live);
        shareTopics(column.tplTwoList, live);
        shareTopics(column.tplThreeList, live);
        shareTopics(column.tplFourList, live);
        shareTopics(column.tplFiveList, live);
    }
    m_liveTopics = std::move(live);
    endResetModel();
    Q_EMIT countChanged();
}

void DiscoverColumnsModel::setFirstLoading(bool firstLoading)
{
    if (m_firstLoading == firstLoading) {
        return;
    }
    beginResetModel();
    m_firstLoading = firstLoading;
    endResetModel();
}

const DiscoverTplData *DiscoverColumnsModel::column(int columnIndex) const
{
    return columnIndex >= 0 && std::size_t(columnIndex) < m_columns.size() ? &m_columns[std::size_t(columnIndex)]
                                                                           : nullptr;
}
