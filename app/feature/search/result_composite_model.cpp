#include "feature/search/result_composite_model.h"

#include "feature/search/result_view_models.h"

ResultCompositeModel::ResultCompositeModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ResultCompositeModel::setTopicViewModel(ResultTopicViewModel *vm)
{
    if (vm == m_topics) {
        return;
    }
    if (m_topics) {
        disconnect(m_topics, nullptr, this, nullptr);
    }
    m_topics = vm;
    if (vm) {
        connect(vm, &BaseViewModel::changed, this, &ResultCompositeModel::rebuild);
    }
    rebuild();
    Q_EMIT sourcesChanged();
}

void ResultCompositeModel::setContentViewModel(ResultContentViewModel *vm)
{
    if (vm == m_contents) {
        return;
    }
    if (m_contents) {
        disconnect(m_contents, nullptr, this, nullptr);
    }
    m_contents = vm;
    if (vm) {
        connect(vm, &BaseViewModel::changed, this, &ResultCompositeModel::rebuild);
    }
    rebuild();
    Q_EMIT sourcesChanged();
}

void ResultCompositeModel::rebuild()
{
    std::vector<Row> rows;
    const int topicCount = m_topics ? m_topics->topicCount() : 0;
    const int feedCount = m_contents ? m_contents->feedCount() : 0;
    if (topicCount > 0) {
        rows.push_back({ TopicTitle, -1 });
        for (int i = 0; i < std::min(topicCount, ResultTopicViewModel::kPreviewRows); ++i) {
            rows.push_back({ Topic, i });
        }
        rows.push_back({ topicCount > ResultTopicViewModel::kPreviewRows ? MoreTopics : TopicGap, -1 });
    }
    if (feedCount > 0) {
        if (topicCount == 0) {
            rows.push_back({ CreateBox, -1 });
        }
        rows.push_back({ FeedHead, -1 });
        for (int i = 0; i < feedCount; ++i) {
            rows.push_back({ Feed, i });
        }
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT countChanged();
}

int ResultCompositeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ResultCompositeModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row &row = m_rows[size_t(index.row())];
    if (role == KindRole) {
        return int(row.kind);
    }
    if (role == SourceRowRole) {
        return row.sourceRow;
    }
    if (row.kind == Topic && role >= TopicRoleBase && role < FeedRoleBase && m_topics) {
        SearchTopicListModel *topics = m_topics->topics();
        return topics->data(topics->index(row.sourceRow), role - TopicRoleBase + Qt::UserRole);
    }
    if (row.kind == Feed && role >= FeedRoleBase && m_contents) {
        SearchFeedListModel *feeds = m_contents->feeds();
        return feeds->data(feeds->index(row.sourceRow), role - FeedRoleBase + Qt::UserRole);
    }
    return {};
}

QHash<int, QByteArray> ResultCompositeModel::roleNames() const
{
    QHash<int, QByteArray> names { { KindRole, "kind" }, { SourceRowRole, "sourceRow" } };
    // The row roles keep the names of the lists they come from; the live record of a row is
    // "topicRecord" or "feedRecord", as both lists call theirs "record".
    const SearchTopicListModel topics;
    const auto topicNames = topics.roleNames();
    for (auto it = topicNames.begin(); it != topicNames.end(); ++it) {
        const bool own = it.key() >= LiveListModel::FirstExtraRole;
        names.insert(it.key() - Qt::UserRole + TopicRoleBase,
            own ? it.value() : "topic" + it.value().mid(0, 1).toUpper() + it.value().mid(1));
    }
    const SearchFeedListModel feeds;
    const auto feedNames = feeds.roleNames();
    for (auto it = feedNames.begin(); it != feedNames.end(); ++it) {
        const bool own = it.key() >= LiveListModel::FirstExtraRole;
        names.insert(it.key() - Qt::UserRole + FeedRoleBase,
            own ? it.value() : "feed" + it.value().mid(0, 1).toUpper() + it.value().mid(1));
    }
    return names;
}
