#include "feature/detail/feed_detail_page_state.h"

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
    if (value.canConvert<FeedBeanData>()) {
        setFeedBrief(std::make_shared<FeedBeanData>(value.value<FeedBeanData>()));
    }
}

void FeedDetailPageState::setFeedBrief(std::shared_ptr<FeedBeanData> feed)
{
    _feed = feed ? std::move(feed) : std::make_shared<FeedBeanData>();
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
    _feed->setIsFeedRead(true);
    _feed->zols = detail->zols;
    _feed->topic = detail->topic;
    detail->setIsFeedRead(true);
    detail->setRenderStyles(_feed->renderStyles ? _feed->renderStyles : _feed->render_styles);
    recordRead(detail);
    if (detail->id) {
        markRead(*detail->id);
    }
    Q_EMIT feedChanged();
}

void FeedDetailPageState::reaction(qint64 count)
{
    _guide.zolDidClick(*_feed);
    _changed = true;
    _feed->zols = count;
    Q_EMIT feedChanged();
}

void FeedDetailPageState::subscribe(QObject *context)
{
    _guide.updateShowState();
    subscribeFromDetail(_feed->topic, context);
}
