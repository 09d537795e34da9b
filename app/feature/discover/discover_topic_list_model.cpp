#include "feature/discover/discover_topic_list_model.h"

#include "model/feed/feed_bean_data.h"

#include <QDateTime>
#include <QVariantMap>

DiscoverTopicListModel::DiscoverTopicListModel(const std::vector<TopicBeanData> *topics, QObject *parent)
    : QAbstractListModel(parent)
    , m_topics(topics)
{
}

int DiscoverTopicListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_topics ? 0 : int(m_topics->size());
}

QString DiscoverTopicListModel::dateText(qint64 msecsSinceEpoch, const QTimeZone &zone)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, zone).date();
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

QString DiscoverTopicListModel::feedDescription(const FeedBeanData &feed)
{
    if (feed.title && !feed.title->isEmpty()) {
        return *feed.title;
    }
    if (feed.text && !feed.text->isEmpty()) {
        return *feed.text;
    }
    return {};
}

QVariant DiscoverTopicListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return roleValue((*m_topics)[size_t(index.row())], index.row(), role);
}

QVariant DiscoverTopicListModel::roleValue(const TopicBeanData &topic, int row, int role)
{
    switch (role) {
    case TopicRole:
        return QVariant::fromValue(topic);
    case TopicIdRole:
        return topic.idValue();
    case TitleRole:
        return topic.titleText();
    case DescriptionRole:
        return topic.descriptionText();
    case IconRole:
        return topic.iconText();
    case CoverRole:
        return topic.coverText();
    case IsEventRole:
        return topic.isEvent();
    case IsSubscribedRole:
        return topic.isSubscribedValue();
    case SubscribeTextRole:
        return topic.displaySubscribeCount();
    case CreatorNameRole:
        return topic.creator ? topic.creator->usernameText() : QString();
    case DateTextRole:
        return dateText(topic.createTime);
    case RankRole:
        return row < 10 ? QString::number(row + 1) : QString();
    case FeedsRole: {
        QVariantList feeds;
        if (topic.feeds) {
            bool first = true;
            for (FeedBeanData feed : *topic.feeds) {
                QVariantMap entry;
                entry.insert(QStringLiteral("time"), feed.formatEventDayHourMinuteTime());
                entry.insert(QStringLiteral("text"), feedDescription(feed));
                entry.insert(QStringLiteral("tags"), feed.tagList());
                entry.insert(QStringLiteral("first"), first);
                feeds.append(entry);
                first = false;
            }
        }
        return feeds;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> DiscoverTopicListModel::roleNames() const
{
    return {
        { TopicRole, "topic" },
        { TopicIdRole, "topicId" },
        { TitleRole, "title" },
        { DescriptionRole, "description" },
        { IconRole, "icon" },
        { CoverRole, "cover" },
        { IsEventRole, "isEvent" },
        { IsSubscribedRole, "isSubscribed" },
        { SubscribeTextRole, "subscribeText" },
        { CreatorNameRole, "creatorName" },
        { DateTextRole, "dateText" },
        { RankRole, "rank" },
        { FeedsRole, "feeds" },
    };
}

QVariantMap DiscoverTopicListModel::get(int row) const
{
    // A row that is not (or no longer) there reads as an empty topic, so bindings get values.
    static const TopicBeanData empty;
    const bool listed = row >= 0 && row < rowCount();
    const TopicBeanData &topic = listed ? (*m_topics)[size_t(row)] : empty;
    QVariantMap map;
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        map.insert(QString::fromLatin1(it.value()), roleValue(topic, listed ? row : 10, it.key()));
    }
    return map;
}

void DiscoverTopicListModel::reload()
{
    beginResetModel();
    endResetModel();
    Q_EMIT countChanged();
}

void DiscoverTopicListModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount()) {
        Q_EMIT dataChanged(index(row), index(row));
    }
}

QVariant asEventTopic(const QVariant &topic)
{
    if (!topic.canConvert<TopicBeanData>()) {
        return topic;
    }
    TopicBeanData value = topic.value<TopicBeanData>();
    value.kind = 1;
    return QVariant::fromValue(value);
}

std::vector<int> applySubscribeStatus(std::vector<TopicBeanData> &topics, bool subscribed, qint64 topicId)
{
    std::vector<int> rows;
    for (size_t i = 0; i < topics.size(); ++i) {
        TopicBeanData &topic = topics[i];
        if (topic.id != topicId) {
            continue;
        }
        topic.setIsSubscribed(subscribed);
        if (const std::optional<qint64> count = topic.subscribeCount()) {
            // A stale count of 0 must not show a negative number of subscribers.
            topic.setSubscribeCount(subscribed ? *count + 1 : std::max<qint64>(0, *count - 1));
        }
        rows.push_back(int(i));
    }
    return rows;
}
