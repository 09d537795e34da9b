#include "feature/discover/discover_columns_model.h"

#include "common/live/live_records.h"
#include "feature/discover/discover_template_data.h"

#include <QSet>

#include <nlohmann/json.hpp>

namespace {

// Every topic of a column's lists, in their order.
template <typename Visit> void forEachTopic(DiscoverTplData &column, Visit visit)
{
    const auto lists = [&](auto &entries) {
        if (!entries) {
            return;
        }
        for (auto &entry : *entries) {
            if (entry.groupData) {
                for (TopicBeanData &topic : *entry.groupData) {
                    visit(topic);
                }
            }
        }
    };
    lists(column.tplOneList);
    lists(column.tplTwoList);
    lists(column.tplThreeList);
    lists(column.tplFourList);
    lists(column.tplFiveList);
}

// What a column shows of a topic besides its subscription (the button and the count follow the
// live record themselves): everything else the record holds.
nlohmann::ordered_json shownPart(const TopicBeanData &topic)
{
    nlohmann::ordered_json json = topic.toJson();
    for (const char *key : { "is_subscribed", "isSubscribed", "subscribe_count", "subscribeCount", "push_type",
             "pushType", "push_choice", "pushChoice" }) {
        json.erase(key);
    }
    return json;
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
    // The same columns answered again (a reload after a login change, a pull): the rows change in
    // place, so the list keeps its place and every row its view.
    bool sameShape = !m_firstLoading && !m_columns.empty() && columns.size() == m_columns.size();
    for (std::size_t i = 0; sameShape && i < columns.size(); ++i) {
        sameShape = columns[i].tplType.value_or(0) == m_columns[i].tplType.value_or(0);
    }
    if (!sameShape) {
        beginResetModel();
    }
    m_columns = std::move(columns);
    m_views.clear();
    m_views.reserve(m_columns.size());
    // The rows of the columns before are no longer shown: their topics' changes are not followed.
    m_following = std::make_unique<QObject>();
    // The answer goes into each topic's one record first, and the row shows that record: an answer
    // that carries less than an earlier one (only id and title, say) leaves no row with an empty
    // icon beside a button that still says subscribed. A topic may stand in more than one column,
    // so every copy is merged before any row is built, and the rows follow the records only once
    // all are built (a record's change announced in between would rebuild rows not there yet).
    std::vector<QSharedPointer<LiveTopic>> live;
    for (DiscoverTplData &column : m_columns) {
        forEachTopic(column, [&](TopicBeanData &topic) { live.push_back(LiveRecords::get().updateTopic(topic)); });
    }
    QSet<qint64> followed;
    std::size_t next = 0;
    for (DiscoverTplData &column : m_columns) {
        forEachTopic(column, [&](TopicBeanData &topic) {
            const QSharedPointer<LiveTopic> &shared = live[next++];
            topic = shared->topic();
            if (topic.id && !followed.contains(*topic.id)) {
                followed.insert(*topic.id);
                connect(shared.data(), &LiveRecord::changed, m_following.get(),
                    [this, id = *topic.id] { followTopic(id); });
            }
        });
        m_views.push_back(DiscoverTemplateData::build(column));
    }
    m_liveTopics = std::move(live);
    if (sameShape) {
        Q_EMIT dataChanged(index(1), index(int(m_columns.size())));
        return;
    }
    endResetModel();
    Q_EMIT countChanged();
}

void DiscoverColumnsModel::followTopic(qint64 id)
{
    const QSharedPointer<LiveTopic> shared = LiveRecords::get().topic(id);
    if (!shared) {
        return;
    }
    const TopicBeanData now = shared->topic();
    const nlohmann::ordered_json shown = shownPart(now);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        bool changed = false;
        forEachTopic(m_columns[c], [&](TopicBeanData &topic) {
            if (topic.id == id && shownPart(topic) != shown) {
                topic = now;
                changed = true;
            }
        });
        // A subscription alone changes nothing here: the row's button and count follow it by
        // themselves, and a view built again would build the row's button again.
        if (changed) {
            m_views[c] = DiscoverTemplateData::build(m_columns[c]);
            const QModelIndex at = index(int(c) + 1);
            Q_EMIT dataChanged(at, at, { ViewRole });
        }
    }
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
