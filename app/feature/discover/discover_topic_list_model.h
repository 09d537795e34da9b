#pragma once

#include "common/live/live_list_model.h"
#include "model/live/live_topic.h"
#include "model/topic/topic_bean_data.h"

#include <QTimeZone>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The rows of a discover topic list (event cards, carousel pages, breaking news, topics of a
// category or of a featured collection): the topics' live instances, so a subscription accepted
// anywhere shows on every row of the topic. A page loaded more inserts its rows; only a refresh
// resets; a change of one topic emits dataChanged for its rows.
class DiscoverTopicListModel : public LiveListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the discover view models")

public:
    enum Role {
        TopicRole = FirstExtraRole, // the TopicBeanData
        TopicIdRole, // its id as decimal text ("0" when absent)
        TitleRole, // "" when absent
        DescriptionRole,
        IconRole,
        CoverRole,
        IsEventRole, // kind 1
        IsSubscribedRole,
        SubscribeTextRole, // "1.2万人订阅"
        CreatorNameRole, // "" without a creator
        DateTextRole, // createTime as a local "2023年5月7日"
        RankRole, // "1" to "10" for the first ten rows, "" after
        FeedsRole, // the latest feeds: [{time, text, first}]
    };

    explicit DiscoverTopicListModel(QObject *parent = nullptr);

    // Every role of `row` by its name, "record" (the LiveTopic) included, for sectioned lists that
    // address rows by index: a binding reads the live flag and count from "record".
    Q_INVOKABLE QVariantMap get(int row) const;
    // The live rows of an answered page: each topic's instance takes the answer's values.
    static Rows take(const std::vector<TopicBeanData> &topics);
    // The topics as shown now (copies of the live records).
    std::vector<TopicBeanData> topics() const;

    // The date of a breaking-news topic: year, month and day without leading zeros.
    static QString dateText(qint64 msecsSinceEpoch, const QTimeZone &zone = QTimeZone::systemTimeZone());
    // The line under an event's time: its title, else its text, else "".
    static QString feedDescription(const FeedBeanData &feed);

protected:
    QVariant extraData(const LiveRecord &record, int row, int role) const override;
    QHash<int, QByteArray> extraRoles() const override;

private:
    static QVariant roleValue(const TopicBeanData &topic, int row, int role);
};

// A topic opened from an event list: the topic page shows its event timeline for kind 1,
// whatever kind the server sent.
QVariant asEventTopic(const QVariant &topic);
