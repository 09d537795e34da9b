#pragma once

#include "model/topic/topic_bean_data.h"

#include <QAbstractListModel>
#include <QTimeZone>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The rows of a discover topic list (event cards, carousel pages, breaking news, topics of a
// category or of a featured collection), read from the vector its view model owns. The view
// model calls reload() after replacing or appending and rowChanged() after an in-place change.
class DiscoverTopicListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the discover view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TopicRole = Qt::UserRole, // the TopicBeanData
        TopicIdRole, // its id, 0 when absent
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

    explicit DiscoverTopicListModel(const std::vector<TopicBeanData> *topics, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }
    // Every role of `row` by its name, for sectioned lists that address rows by index.
    Q_INVOKABLE QVariantMap get(int row) const;

    void reload();
    void rowChanged(int row);

    // The date of a breaking-news topic: year, month and day without leading zeros.
    static QString dateText(qint64 msecsSinceEpoch, const QTimeZone &zone = QTimeZone::systemTimeZone());
    // The line under an event's time: its title, else its text, else "".
    static QString feedDescription(const FeedBeanData &feed);

Q_SIGNALS:
    void countChanged();

private:
    static QVariant roleValue(const TopicBeanData &topic, int row, int role);

    const std::vector<TopicBeanData> *m_topics;
};

// A topic opened from an event list: the topic page shows its event timeline for kind 1,
// whatever kind the server sent.
QVariant asEventTopic(const QVariant &topic);

// Applies an accepted subscription change to every listed topic with `topicId`: the flag, and the
// count by one when it is known. Returns the rows that changed.
std::vector<int> applySubscribeStatus(std::vector<TopicBeanData> &topics, bool subscribed, qint64 topicId);
