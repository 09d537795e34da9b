#include "feature/account/account_feed_list_model.h"

AccountFeedListModel::AccountFeedListModel(CurrentPage page, QObject *parent)
    : LiveListModel(parent)
    , m_page(page)
{
}

FeedBeanData AccountFeedListModel::shown(const LiveFeed &live) const
{
    FeedBeanData feed = *live.record();
    feed.currentPage = m_page;
    return feed;
}

std::optional<FeedBeanData> AccountFeedListModel::feedAt(int row) const
{
    const QSharedPointer<LiveFeed> live = at<LiveFeed>(row);
    if (!live) {
        return std::nullopt;
    }
    return shown(*live);
}

QVariant AccountFeedListModel::extraData(const LiveRecord &record, int, int role) const
{
    const auto *live = qobject_cast<const LiveFeed *>(&record);
    if (!live) {
        return {};
    }
    switch (role) {
    case FeedRole:
        return QVariant::fromValue(shown(*live));
    case FeedIdRole:
        return live->idText();
    default:
        return {};
    }
}

QHash<int, QByteArray> AccountFeedListModel::extraRoles() const
{
    return { { FeedRole, "feed" }, { FeedIdRole, "feedId" } };
}
