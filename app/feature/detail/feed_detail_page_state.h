#pragma once

#include "feature/detail/zol_guide_view_model.h"
#include "model/feed/feed_bean_data.h"
#include "model/live/live_feed.h"
#include "model/live/live_topic.h"

#include <QObject>
#include <QSharedPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The detail page of one content item: records the item as read once its detail has loaded,
// forwards reactions to the subscribe guide and remembers whether anything about the item changed
// (told to the opening page when the page closes). It holds the item's live instance, the one the
// opening list shows, and writes the read state and reaction count into it, so the list row shows
// them without a reload.
class FeedDetailPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The item as the opening page holds it (a FeedBeanData; its live instance is found by id).
    Q_PROPERTY(QVariant feed READ feedValue WRITE setFeedValue NOTIFY feedChanged)
    // The item's live instance, as the route argument carries it.
    Q_PROPERTY(LiveFeed *liveFeed READ liveFeed WRITE setLiveFeed NOTIFY feedChanged)
    Q_PROPERTY(bool changed READ isChanged NOTIFY feedChanged)
    Q_PROPERTY(ZolGuideViewModel *guide READ guide CONSTANT)
    // Whether the video body shows the item (phones only; the desktop always shows the web body).
    Q_PROPERTY(bool isSupportVideoDetail READ isSupportVideoDetail NOTIFY feedChanged)
    Q_PROPERTY(QString guideTitle READ guideTitle NOTIFY feedChanged)

public:
    explicit FeedDetailPageState(QObject *parent = nullptr);

    QVariant feedValue() const;
    void setFeedValue(const QVariant &value);
    std::shared_ptr<FeedBeanData> feedBrief() const { return _feed; }
    // Takes the live instance of the item's id (made from `feed` when nothing holds one).
    void setFeedBrief(std::shared_ptr<FeedBeanData> feed);
    LiveFeed *liveFeed() const { return _live.data(); }
    void setLiveFeed(LiveFeed *live);
    void setLive(QSharedPointer<LiveFeed> live);
    // The live topic of the loaded item, null before the detail loaded or without a topic.
    const QSharedPointer<LiveTopic> &liveTopic() const { return _topic; }
    bool isChanged() const { return _changed; }
    ZolGuideViewModel *guide() { return &_guide; }
    bool isSupportVideoDetail() const;
    QString guideTitle() const;

    // The item's detail has loaded (again after a login).
    void loaded(const std::shared_ptr<FeedBeanData> &detail);
    // A reaction was counted; `count` is the item's new reaction count.
    Q_INVOKABLE void reaction(qint64 count);
    Q_INVOKABLE void hideGuide() { _guide.updateShowState(); }
    // The guide bar's "订阅".
    Q_INVOKABLE void subscribe(QObject *context);

Q_SIGNALS:
    void feedChanged();

private:
    QSharedPointer<LiveFeed> _live;
    QSharedPointer<LiveTopic> _topic;
    std::shared_ptr<FeedBeanData> _feed = std::make_shared<FeedBeanData>();
    bool _changed = false;
    ZolGuideViewModel _guide;
};
