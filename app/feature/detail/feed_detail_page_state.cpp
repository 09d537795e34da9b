#include "feature/detail/feed_detail_page_state.h"

#include "common/live/live_records.h"
#include "common/platform/host_platform.h"
#include "feature/detail/detail_subscribe.h"
#include "feature/detail/read_history_record.h"
#include "feature/web/detail_read_api.h"

FeedDetailPageState::FeedDetailPageState(QObject *parent)
    : QObject(parent)
{
}

QVariant FeedDetailPageState::feedValue() const
{
    return QVariant::fromValue(*_feed);
}

void FeedDetailPageState::setFeedValue(const QVariant &value)
{
    if (auto *live = qobject_cast<LiveFeed *>(value.value<QObject *>())) {
        setLiveFeed(live);
    } else if (value.canConvert<FeedBeanData>()) {
        setLive(LiveRecords::get().shareFeed(value.value<FeedBeanData>()));
    }
}

void FeedDetailPageState::setFeedBrief(std::shared_ptr<FeedBeanData> feed)
{
    setLive(LiveRecords::get().shareFeed(feed ? *feed : FeedBeanData()));
}

void FeedDetailPageState::setLiveFeed(LiveFeed *live)
{
    if (!live) {
        return;
    }
    // The strong reference of the registry's instance; an item without an id has none there.
    QSharedPointer<LiveFeed> shared = LiveRecords::get().feed(live->id());
    setLive(shared.data() == live ? shared : LiveRecords::get().shareFeed(live->feed()));
}

void FeedDetailPageState::setLive(QSharedPointer<LiveFeed> live)
{
    if (!live || live == _live) {
        return;
    }
    if (_live) {
        disconnect(_live.data(), nullptr, this, nullptr);
    }
    _live = std::move(live);
    _feed = _live->record();
    connect(_live.data(), &LiveRecord::changed, this, &FeedDetailPageState::feedChanged);
    Q_EMIT feedChanged();
}

bool FeedDetailPageState::isSupportVideoDetail() const
{
    return _feed->isVideoDetail() && !HostPlatform::isMacOS() && !HostPlatform::isWindows();
}

QString FeedDetailPageState::guideTitle() const
{
    return _feed->topic ? _feed->topic->titleText() : QString();
}

void FeedDetailPageState::loaded(const std::shared_ptr<FeedBeanData> &detail)
{
    if (!detail) {
        return;
    }
    _changed = true;
    // What the detail tells the opening item: the read flag, the reaction count, the topic line and,
    // being fresher than the list's copy, the favourite state; merged like any answer, so a value
    // the detail lacks keeps the list's.
    FeedBeanData told;
    told.setIsFeedRead(true);
    told.zols = detail->zols;
    told.topic = detail->topic;
    if (const std::optional<bool> collected = detail->isCollected()) {
        told.setIsCollected(collected);
        told.setCollectedNum(detail->collectedNum());
    }
    // Not its address: a list sends an item without one ("") to have it read here, and the detail's
    // address is only this page's body; taken over, the next tap on the row would open the web window.
    _feed->mergeFrom(told);
    if (detail->topic && detail->topic->id) {
        TopicBeanData topic(detail->topic->id, detail->topic->title, detail->topic->description, detail->topic->icon,
            std::nullopt, detail->topic->kind);
        topic.isSubscribedOld = topic.isSubscribedNew = detail->topic->isSubscribed();
        // The item's topic line is a summary: it merges into the live topic, so a fuller instance
        // another screen holds keeps the rest and takes the subscription, which this answer knows
        // newer (that screen may have loaded before a log-in).
        _topic = LiveRecords::get().updateTopic(topic);
    }
    detail->setIsFeedRead(true);
    detail->setRenderStyles(_feed->renderStyles ? _feed->renderStyles : _feed->render_styles);
    // The read history keeps the item with the address its lists gave it, not the detail's: that
    // one is only this page's body, and a stored row carrying it would open the web window from the
    // recent reads while every other list opens the same item here.
    auto read = std::make_shared<FeedBeanData>(*detail);
    read->url = _feed->url;
    recordRead(std::move(read));
    if (detail->id) {
        markRead(*detail->id);
    }
    if (_live) {
        _live->execNotify(); // the page redraws through the same signal
    } else {
        Q_EMIT feedChanged();
    }
}

void FeedDetailPageState::reaction(qint64 count)
{
    _guide.zolDidClick(*_feed);
    _changed = true;
    // The comment bar may already have counted into this very record: announce even when equal.
    _feed->zols = count;
    if (_live) {
        _live->execNotify();
    } else {
        Q_EMIT feedChanged();
    }
}

void FeedDetailPageState::subscribe(QObject *context)
{
    _guide.updateShowState();
    subscribeFromDetail(_feed->topic, context);
}
