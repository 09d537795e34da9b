#include "feature/detail/detail_app_bar_state.h"

#include "common/live/live_records.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/log.h"
#include "common/widgets/navigation/feed_detail_route_stack.h"
#include "common/widgets/subscribe/subject_operator_event.h"
#include "feature/comment/comment_hooks.h"
#include "feature/comment/comment_widget_state.h"
#include "feature/detail/detail_subscribe.h"
#include "feature/share/share_sdk_utils.h"
#include "feature/web/share_js_event.h"
#include "model/topic/topic_bean_data.h"

#include <QPointer>
#include <QRandomGenerator>
#include <utility>

DetailAppBarState::DetailAppBarState(QObject *parent)
    : QObject(parent)
{
    _subjectEvent = EventBusUtil::listen<SubjectOperatorEvent>(
        this, [this](const SubjectOperatorEvent &event) { onSubjectEvent(event); });
    _shareJsEvent
        = EventBusUtil::listen<ShareJsEvent>(this, [this](const ShareJsEvent &event) { onShareJsEvent(event); });
}

DetailAppBarState::~DetailAppBarState()
{
    _subjectEvent.cancel();
    _shareJsEvent.cancel();
}

void DetailAppBarState::setFeed(std::shared_ptr<FeedBeanData> feed)
{
    _feed = std::move(feed);
    Q_EMIT changed();
}

void DetailAppBarState::setDetailLoaded(bool loaded)
{
    if (_detailLoaded != loaded) {
        _detailLoaded = loaded;
        Q_EMIT changed();
    }
    if (loaded) {
        _detailFailed = false;
        if (_waitingScriptShare) {
            gotoMoreHelp(true, *std::exchange(_waitingScriptShare, std::nullopt));
        }
    }
}

void DetailAppBarState::setDetailFailed(bool failed)
{
    _detailFailed = failed && !_detailLoaded;
    if (_detailFailed && _waitingScriptShare) {
        answerScriptFailure(*std::exchange(_waitingScriptShare, std::nullopt));
    }
}

void DetailAppBarState::answerScriptFailure(const QString &callbackHandler)
{
    if (_shareResultAction) {
        _shareResultAction(callbackHandler, QString(), false);
    }
}

QString DetailAppBarState::topicTitle() const
{
    return hasTopic() ? _feed->topic->titleText() : QString();
}

QString DetailAppBarState::topicIcon() const
{
    return hasTopic() ? _feed->topic->iconText() : QString();
}

bool DetailAppBarState::isSubscribe() const
{
    return hasTopic() && subscribedState().value_or(false);
}

std::optional<bool> DetailAppBarState::subscribedState() const
{
    // The topic's live state, when a screen holds the topic, is newer than the item's copy.
    const std::optional<bool> live = LiveRecords::get().subscribedState(_feed->topic->idValue());
    return live ? live : _feed->topic->isSubscribed();
}

bool DetailAppBarState::showSubscribeBtn() const
{
    if (!hasTopic() || !_detailLoaded) {
        return false;
    }
    // An absent flag is not "not subscribed": no button then.
    const std::optional<bool> subscribed = subscribedState();
    return subscribed.has_value() && !*subscribed;
}

bool DetailAppBarState::showMore() const
{
    if (!_feed) {
        return false;
    }
    const std::optional<ShareInfoBean> &info = _feed->shareInfo();
    return info && !info->shareUrlText().isEmpty();
}

QVariant DetailAppBarState::topic() const
{
    if (!hasTopic()) {
        return {};
    }
    const FeedBeanDataTopic &t = *_feed->topic;
    TopicBeanData topic;
    topic.id = t.id;
    topic.title = t.title;
    topic.icon = t.icon;
    topic.kind = t.kind;
    return QVariant::fromValue(topic);
}

int DetailAppBarState::trackPage() const
{
    return int(TrackPage::contentDetail);
}

void DetailAppBarState::subscribeTapped()
{
    Q_EMIT subscribeRequested();
    if (!hasTopic()) {
        return;
    }
    // No context: a failure of the bar's button shows no toast.
    subscribeFromDetail(_feed->topic, nullptr);
}

void DetailAppBarState::gotoMoreHelp(bool fromScript, const QString &callbackHandler)
{
    if (fromScript && !_detailLoaded) {
        // What the page shares is the detail's: the call waits for it, or fails with it.
        if (_detailFailed) {
            answerScriptFailure(callbackHandler);
            return;
        }
        if (_waitingScriptShare) {
            answerScriptFailure(*_waitingScriptShare); // one sheet: the newer call takes its place
        }
        _waitingScriptShare = callbackHandler;
        return;
    }
    std::optional<CommentShareRequest> request = _feed
        ? CommentWidgetState::shareRequestFor(*_feed, [] { return int(QRandomGenerator::global()->bounded(4)); })
        : std::nullopt;
    if (!request) {
        // Nothing to share (the "more" button is hidden then); the page still gets its answer.
        if (fromScript) {
            answerScriptFailure(callbackHandler);
        }
        return;
    }
    ShareSetupArgs args;
    args.title = request->title;
    args.content = request->content;
    args.desc = request->desc;
    args.url = request->url;
    args.page = request->page;
    args.shareType = request->shareType;
    args.feedId = request->feedId;
    if (fromScript) {
        // The page script's sheet offers no report and no favourite entry, and its outcome goes
        // back to the script through the body.
        args.showReport = false;
        QPointer<DetailAppBarState> self(this);
        args.callback = [self, callbackHandler](const QString &subChannelId, std::optional<bool> result) {
            if (self && self->_shareResultAction) {
                self->_shareResultAction(callbackHandler, subChannelId, result);
            }
        };
    } else {
        args.showReport = request->showReport;
        args.isCollection = request->isCollection;
    }
    Q_EMIT shareRequested(fromScript);
    ShareSdkUtils::shareSetup(GlobalScreenUtils::context(), std::move(args));
}

void DetailAppBarState::onSubjectEvent(const SubjectOperatorEvent &event)
{
    if (!hasTopic() || event.topicId != QString::number(_feed->topic->idValue())) {
        return;
    }
    const bool subscribed = event.action == 1;
    _feed->topic->isSubscribedOld = subscribed;
    _feed->topic->isSubscribedNew = subscribed;
    // The live topic has it already when the change was accepted here; an announcement from
    // elsewhere brings it into line too (the flag only: the count moved where it was accepted).
    LiveRecords::get().applySubscription(_feed->topic->idValue(), subscribed, false);
    Q_EMIT changed();
}

void DetailAppBarState::onShareJsEvent(const ShareJsEvent &event)
{
    const QString top = GlobalDetailRoute::feedDetailStack().top();
    if (routeId.isEmpty() || routeId != top) {
        return;
    }
    gotoMoreHelp(true, event.callbackHandler.value_or(QString()));
}
