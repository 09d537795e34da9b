#include "feature/account/account_feed_list_model.h"

namespace AccountFeedRoles {

QHash<int, QByteArray> roleNames()
{
    return { { FeedRole, "feed" }, { FeedIdRole, "feedId" }, { TitleRole, "title" }, { TextRole, "text" },
        { CoverRole, "cover" }, { IsVideoRole, "isVideo" }, { TopicTitleRole, "topicTitle" },
        { TopicIconRole, "topicIcon" }, { ShowTimeRole, "showTime" }, { IsCollectedRole, "isCollected" } };
}

QVariant data(FeedBeanData &feed, int role)
{
    const QString title = feed.title.value_or(QString()).trimmed();
    switch (role) {
    case FeedRole:
        return QVariant::fromValue(feed);
    case FeedIdRole:
        return feed.id.value_or(0);
    case TitleRole:
        return title.isEmpty() ? feed.text.value_or(QString()).trimmed() : title;
    case TextRole:
        return title.isEmpty() ? QString() : feed.text.value_or(QString()).trimmed();
    case CoverRole:
        return feed.isPureText() ? QString() : feed.displayUrl();
    case IsVideoRole:
        return feed.isVideo();
    case TopicTitleRole:
        return feed.topic ? feed.topic->title.value_or(QString()) : QString();
    case TopicIconRole:
        return feed.topic ? feed.topic->icon.value_or(QString()) : QString();
    case ShowTimeRole:
        return feed.formatShowTimeInCurrentPage();
    case IsCollectedRole:
        return feed.isCollectedValue();
    default:
        return {};
    }
}

} // namespace AccountFeedRoles

AccountFeedListModel::AccountFeedListModel(std::vector<FeedBeanData> *feeds, QObject *parent)
    : AccountRowsModel(parent)
    , m_feeds(feeds)
{
}

int AccountFeedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_feeds->size());
}

QVariant AccountFeedListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    return AccountFeedRoles::data((*m_feeds)[size_t(index.row())], role);
}

QHash<int, QByteArray> AccountFeedListModel::roleNames() const
{
    return AccountFeedRoles::roleNames();
}
