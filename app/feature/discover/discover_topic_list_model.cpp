/*
 * Turns topics into rows of shared live records and answers role reads from them. take() exchanges
 * plain topics for their live instances and topics() copies the values back out, while extraData()
 * and extraRoles() override the base list's hooks for the roles added here. Both extraData() and
 * the empty-row path of get() go through roleValue(), so a missing row has the same value types as
 * a real one. asEventTopic() stands apart and works on a topic held in a QVariant.
 */
#include "feature/discover/discover_topic_list_model.h"

#include "common/live/live_records.h"
#include "model/feed/feed_bean_data.h"

#include <QDateTime>
#include <QVariantMap>

DiscoverTopicListModel::DiscoverTopicListModel(QObject *parent)
    : LiveListModel(parent)
{
}

LiveListModel::Rows DiscoverTopicListModel::take(const std::vector<TopicBeanData> &topics)
{
    Rows rows;
    rows.reserve(qsizetype(topics.size()));
    for (const TopicBeanData &topic : topics) {
        rows.append(LiveRecords::get().updateTopic(topic));
    }
    return rows;
}

std::vector<TopicBeanData> DiscoverTopicListModel::topics() const
{
    std::vector<TopicBeanData> out;
    for (int row = 0; row < count(); ++row) {
        // A row that yields no LiveTopic is skipped, so the result can be shorter than count() and
        // its positions need not match the rows.
        if (const QSharedPointer<LiveTopic> topic = at<LiveTopic>(row)) {
            out.push_back(topic->topic());
        }
    }
    return out;
}

QString DiscoverTopicListModel::dateText(qint64 msecsSinceEpoch, const QTimeZone &zone)
{
    // The zone decides the day: 1683388800000 reads as 2023年5月6日 in UTC but as 2023年5月7日 in UTC+8.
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

QVariant DiscoverTopicListModel::extraData(const LiveRecord &record, int row, int role) const
{
    // A record of another type gives an invalid QVariant instead of being read as a topic.
    const auto *topic = qobject_cast<const LiveTopic *>(&record);
    return topic ? roleValue(*topic->record(), row, role) : QVariant();
}

QVariant DiscoverTopicListModel::roleValue(const TopicBeanData &topic, int row, int role)
{
    switch (role) {
    case TopicRole:
        return QVariant::fromValue(topic);
    case TopicIdRole:
        return QString::number(topic.idValue());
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
        // Rows count from zero: row 0 gives "1", row 9 gives "10" and row 10 gives "". get()
        // passes 10 for a missing row to get the empty rank.
        return row < 10 ? QString::number(row + 1) : QString();
    case FeedsRole: {
        QVariantList feeds;
        if (topic.feeds) {
            bool first = true;
            for (FeedBeanData feed : *topic.feeds) {
                // QML reads these four keys by name, so they must stay in step with the delegates.
                // Entries keep the order of the topic's feeds, and a topic without feeds gives an
                // empty list rather than an invalid value.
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

// A role handled in roleValue() needs its entry here too, or neither a delegate nor get() can
// reach it by name.
QHash<int, QByteArray> DiscoverTopicListModel::extraRoles() const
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
    QVariantMap map;
    const QHash<int, QByteArray> names = roleNames();
    if (row >= 0 && row < count()) {
        // This local index hides the at<>() template of the base class within the block.
        const QModelIndex at = index(row);
        for (auto it = names.begin(); it != names.end(); ++it) {
            map.insert(QString::fromLatin1(it.value()), data(at, it.key()));
        }
        return map;
    }
    // A row that is not (or no longer) there reads as an empty topic, so bindings get values.
    static const TopicBeanData empty;
    for (auto it = names.begin(); it != names.end(); ++it) {
        map.insert(QString::fromLatin1(it.value()), roleValue(empty, 10, it.key()));
    }
    // Set after the loop, because roleValue() has no case for these two and would leave invalid
    // values under their names.
    map.insert(QStringLiteral("record"), QVariant::fromValue<QObject *>(nullptr));
    map.insert(QStringLiteral("recordId"), QString());
    return map;
}

QVariant asEventTopic(const QVariant &topic)
{
    // A value that holds no topic goes back unchanged.
    if (!topic.canConvert<TopicBeanData>()) {
        return topic;
    }
    TopicBeanData value = topic.value<TopicBeanData>();
    // Only this copy changes; the QVariant passed in keeps the kind it came with.
    value.kind = 1;
    return QVariant::fromValue(value);
}
