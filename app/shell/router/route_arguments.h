#pragma once

#include "common/track/track_enums.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"
#include "model/topic/topic_bean_data.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <functional>
#include <optional>

// The arguments that travel with the named routes. Each is made by whoever pushes the route and
// lives as long as the route; pages read them from their `routeArguments` property.

// A web page to show: its address and its window or page title.
struct WebViewArguments {
    Q_GADGET
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString title MEMBER title)
public:
    QString url;
    QString title;
};

// A feed item opened in the in-app detail page. `routeId` is a fresh UUID per opening, so a detail
// page can tell whether it is the topmost one (FeedDetailRouteStack). `live` is the item's live
// instance, the one the opening list shows; the page writes its changes into it.
struct FeedDetailArguments {
    Q_GADGET
    Q_PROPERTY(FeedBeanData feed READ feedValue)
    Q_PROPERTY(LiveFeed *liveFeed READ liveFeed)
    Q_PROPERTY(QString routeId MEMBER routeId)
public:
    FeedBeanData feed;
    QSharedPointer<LiveFeed> live;
    QString routeId;

    FeedBeanData feedValue() const { return live ? live->feed() : feed; }
    LiveFeed *liveFeed() const { return live.data(); }
    // Called once by the detail page when it closes, with whether the content was loaded (and so
    // marked read) while it was open.
    std::function<void(bool)> pageChangedBack;

    Q_INVOKABLE void callPageChangedBack(bool loaded) const
    {
        if (pageChangedBack) {
            pageChangedBack(loaded);
        }
    }
};

// The topic page's argument. With `trackClick` and a `page`, pushing the route reports a topic
// click and a page view; otherwise the push reports neither.
struct SubjectPageArgument {
    Q_GADGET
    Q_PROPERTY(TopicBeanData topic READ topicValue)
    Q_PROPERTY(bool autoShowComments MEMBER autoShowComments)
    Q_PROPERTY(bool trackClick MEMBER trackClick)
    Q_PROPERTY(int openerPage READ openerPage)
public:
    TopicBeanData topic;
    TopicBeanData topicValue() const { return topic; }
    // The opener's TrackPage number, -1 without one.
    int openerPage() const { return page ? int(*page) : -1; }
    bool autoShowComments = false;
    bool trackClick = false;
    std::optional<TrackPage> page;
    std::optional<QString> columnId;
    std::optional<QString> referId;
};

// The topic management page's argument. The manager's view of the topic is made from `topic` by
// the page (the topic-manager record belongs to the topic-management records).
struct SubjectManagerPageArgument {
    Q_GADGET
    Q_PROPERTY(TopicBeanData topic READ topicValue)
    Q_PROPERTY(bool justCreated MEMBER justCreated)
public:
    TopicBeanData topic;
    TopicBeanData topicValue() const { return topic; }
    // True only when topic creation opens the page right after creating the topic.
    bool justCreated = false;
};

// The content-source management page's argument. `tip` is the flags object shared with the topic
// management page, passed by reference so the opened page can set its flags.
struct SourceManagerPageArgument {
    Q_GADGET
    Q_PROPERTY(qint64 topicId MEMBER topicId)
    // For QML, where a number would change an id above 2^53.
    Q_PROPERTY(QString topicIdText READ topicIdText)
    Q_PROPERTY(QObject *tip READ tipObject)
public:
    qint64 topicId = 0;
    QPointer<QObject> tip;

    QObject *tipObject() const { return tip.data(); }
    QString topicIdText() const { return QString::number(topicId); }
};
