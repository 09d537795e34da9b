/*
 * Backs the comment bar with one shared item record, `_feed`, from which the counts, ids and the
 * favourite flag are read on demand, so a redraw needs only `changed`. Setting the item by
 * pointer, by value or by id ends in setFeedBeanData, which also finds out whether the record is
 * the live one and reloads the draft. From then on bus events update the draft text and the
 * comment count. Taps on the entry and on the favourite button run coroutines that may wait on a
 * sheet or a request; the bar can be destroyed meanwhile, so they check a QPointer to it before
 * touching its members again.
 */
#include "feature/comment/comment_widget_state.h"

#include "common/live/live_records.h"
#include "common/session/login_changes.h"
#include "common/session/user_model.h"
#include "common/theme/app_screen_media.h"
#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/string_extension.h"
#include "common/widgets/navigation/navigation.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/comment/comment_input_page.h"
#include "feature/comment/comment_util.h"
#include "feature/comment/live_comment_counts.h"

#include <QRandomGenerator>

double commentWidgetBarHeight()
{
    return 49 + AppScreenMedia::safaBottom();
}

CommentWidgetState::CommentWidgetState(QObject *parent)
    : QObject(parent)
{
    // The process-wide counter has to be running before a comment event arrives, because
    // onCommentEvent leaves the live record's count to it.
    LiveCommentCounts::ensure();
    _commentDraftEvent
        = EventBusUtil::listen<CommentDraftEvent>(this, [this](const CommentDraftEvent &e) { onDraftEvent(e); });
    _commentEvent
        = EventBusUtil::listen<CommentFeedEvent>(this, [this](const CommentFeedEvent &e) { onCommentEvent(e); });
    // Another account's login ends the drafts (CommentUtil), and the hint comes back; a logout keeps
    // them, and so does the same account logging in again.
    _sessionEvent = listenToLoginChanges(this, [this](bool) {
        // The order matters: this listener may hear the login before CommentUtil does, and reading
        // first could show the previous account's text.
        CommentUtil::get().followSession();
        readDraft();
        Q_EMIT changed();
    });
}

CommentWidgetState::~CommentWidgetState()
{
    _commentDraftEvent.cancel();
    _commentEvent.cancel();
    _sessionEvent.cancel();
    QZLoading::dismissLoading();
}

void CommentWidgetState::setFeedBeanData(std::shared_ptr<FeedBeanData> feed)
{
    _feed = std::move(feed);
    if (_shared) {
        // Cuts the old live record off, so that later changes to an item the bar no longer shows
        // do not redraw it.
        disconnect(_shared.data(), nullptr, this, nullptr);
    }
    // The item's live record itself (a detail page before its answer took over): whoever changes
    // it announces the change there, and the bar redraws with every row that shows it.
    const QSharedPointer<LiveFeed> live = _feed && _feed->id ? LiveRecords::get().feed(*_feed->id) : nullptr;
    // Pointer identity decides, not the id: a copy of the same item leaves `_shared` null, and
    // onCommentEvent then counts on that copy. `_shared` is a QPointer and keeps nothing alive; it
    // turns null when the live record is destroyed.
    _shared = live && live->record() == _feed ? live.data() : nullptr;
    if (_shared) {
        connect(_shared.data(), &LiveRecord::changed, this, &CommentWidgetState::changed);
    }
    readDraft();
    Q_EMIT changed();
}

QVariant CommentWidgetState::feedValue() const
{
    return _feed ? QVariant::fromValue(*_feed) : QVariant();
}

void CommentWidgetState::setFeedValue(const QVariant &value)
{
    // An undefined value from QML, or one of another type, clears the item.
    if (!value.canConvert<FeedBeanData>()) {
        setFeedBeanData(nullptr);
        return;
    }
    // The copy gets a pointer of its own, which can never be the live record's, so a bar filled
    // this way counts its comments itself.
    setFeedBeanData(std::make_shared<FeedBeanData>(value.value<FeedBeanData>()));
}

void CommentWidgetState::setTrackPageValue(int value)
{
    // Any negative number means no page, so the -1 that trackPageValue returns for none can be
    // written back unchanged.
    trackPage = value < 0 ? std::nullopt : std::optional<TrackPage>(TrackPage(value));
    Q_EMIT changed();
}

void CommentWidgetState::readDraft()
{
    // Starts from nothing, so an item without a draft does not keep the text of the one before. A
    // stored empty text counts as no draft; entryText relies on `_hasDraft` being set only when
    // there is text to show.
    _hasDraft = false;
    _draftText.clear();
    if (!_feed) {
        return;
    }
    const std::optional<QString> draft = CommentUtil::get().getFeedDraft(_feed->idValue());
    if (draft && !draft->isEmpty()) {
        _draftText = *draft;
        _hasDraft = true;
    }
}

qint64 CommentWidgetState::commentCount() const
{
    return _feed ? _feed->commentNumValue() : 0;
}

QString CommentWidgetState::commentShow() const
{
    return StringExtension::formatCommonNumber(commentCount());
}

QString CommentWidgetState::feedIdText() const
{
    return _feed && _feed->id ? QString::number(*_feed->id) : QString();
}

void CommentWidgetState::setFeedIdText(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    // Writing the id already held changes nothing, so a QML binding that is evaluated again cannot
    // replace a filled record with a bare one.
    if (!ok || id == 0 || (_feed && _feed->id == id)) {
        return;
    }
    if (const QSharedPointer<LiveFeed> live = LiveRecords::get().feed(id)) {
        // Passes the live record itself rather than a copy, so setFeedBeanData recognises it and
        // connects to its changes.
        setFeedBeanData(live->record());
        return;
    }
    auto feed = std::make_shared<FeedBeanData>();
    feed->id = id;
    setFeedBeanData(std::move(feed));
}

QString CommentWidgetState::topicIdText() const
{
    return _feed && _feed->topic && _feed->topic->id ? QString::number(*_feed->topic->id) : QString();
}

qint64 CommentWidgetState::zolCount() const
{
    return _feed ? _feed->zolsValue() : 0;
}

QString CommentWidgetState::zolShow() const
{
    return StringExtension::formatCommonNumber(zolCount());
}

bool CommentWidgetState::isCollected() const
{
    return _feed && _feed->isCollectedValue();
}

qint64 CommentWidgetState::collectedCount() const
{
    return _feed ? _feed->collectedNumValue() : 0;
}

QString CommentWidgetState::collectShow() const
{
    return StringExtension::formatCommonNumber(collectedCount());
}

void CommentWidgetState::clickCommentBar(QObject *context)
{
    // The returned task is dropped: QCoro starts a coroutine at once and lets it run to its end
    // without an owner.
    _clickCommentBar(context);
}

QCoro::Task<void> CommentWidgetState::_clickCommentBar(QPointer<QObject> context)
{
    TrackManager::ClickArgs click;
    click.page = trackPage ? *trackPage : (isCommentList ? TrackPage::hlfDialogAllComment : TrackPage::contentDetail);
    // Reported before the gate, so a tap that the gate then refuses is counted too.
    TrackManager::click(TrackClick::comment, click);
    QPointer<CommentWidgetState> self(this);
    const bool allowed = co_await CommentUtil::get().canComment(context);
    // The bar may have been destroyed or its item cleared while the gate's sheets were open.
    // `self` is tested before `_feed`, as the member of a destroyed bar must not be read. The id
    // is taken only after the wait, so the comment goes to the item held now.
    if (!allowed || !self || !_feed) {
        co_return;
    }
    CommentInputArgs named;
    named.feedId = _feed->idValue();
    // Holds the bar weakly, because a comment may be posted after the bar is gone.
    named.onFeedComment = [self](const CommentBean &comment) {
        if (!self) {
            return;
        }
        if (self->onFeedComment) {
            self->onFeedComment(comment);
        }
        Q_EMIT self->feedCommented(QVariant::fromValue(comment));
    };
    // The context that was tapped may have been destroyed during the wait; the global one then
    // takes its place.
    showCommentInputPage(
        CommentType::feed, context ? context.data() : GlobalScreenUtils::context(), std::nullopt, std::move(named));
}

void CommentWidgetState::openCommentList(QObject *context)
{
    if (_feed) {
        CommentServices::showCommentListPage(context, _feed->idValue());
    }
}

void CommentWidgetState::zolAdd()
{
    if (!_feed) {
        return;
    }
    // A missing count is taken as 0, so the first tap gives 1. The record is raised before the
    // callback and the signals, so that listeners read the new count.
    _feed->zols = _feed->zols.value_or(0) + 1;
    if (onZolAdd) {
        onZolAdd();
    }
    Q_EMIT zolAdded();
    Q_EMIT changed();
}

void CommentWidgetState::collect(QObject *context)
{
    _collect(context);
}

QCoro::Task<void> CommentWidgetState::_collect(QPointer<QObject> context)
{
    Q_UNUSED(context)
    if (!_feed) {
        co_return;
    }
    QObject *global = GlobalScreenUtils::context();
    if (UserModel::get().isTokenEmpty()) {
        LoginSheetOptions options;
        options.eventPage = TrackPage::contentDetail;
        // The login's result is not used and the tap is not resumed after it: the user taps again
        // to send the request.
        const bool loggedIn = co_await Navigation::instance().login(global, options);
        Q_UNUSED(loggedIn)
        co_return;
    }
    // One favourite request at a time, and the outcome is told for the action that was sent: the
    // flag may have changed by the time the answer comes.
    if (_isCollecting) {
        co_return;
    }
    // Set before the first wait of the request, so a second tap returns at the check above.
    _isCollecting = true;
    Q_EMIT changed();
    QPointer<CommentWidgetState> self(this);
    // The id and the direction are copied now, because after the wait the bar may no longer exist;
    // up to the check of `self` only locals are used.
    const qint64 feedId = _feed->idValue();
    const bool removing = _feed->isCollectedValue();
    bool done = false;
    if (removing) {
        done = co_await CommentServices::deleteCollection(feedId);
    } else {
        done = co_await CommentServices::addCollection(feedId);
    }
    if (removing) {
        QZToastUtils::showToast(global, done ? QStringLiteral("移除收藏成功") : QStringLiteral("移除失败，请稍后重试"));
    } else {
        QZToastUtils::showToast(global, done ? QStringLiteral("收藏成功") : QStringLiteral("收藏失败"));
    }
    if (done) {
        // Announced even when the bar is gone, since the request succeeded. `_feed` is not changed
        // in this method.
        CommentServices::collectionChanged(feedId, !removing);
    }
    if (self) {
        _isCollecting = false;
        Q_EMIT changed();
    }
}

std::optional<CommentShareRequest> CommentWidgetState::shareRequestFor(
    FeedBeanData &feed, const std::function<int()> &pickFallback)
{
    std::optional<ShareInfoBean> &info = feed.shareInfo();
    if (!info || info->shareUrlText().isEmpty()) {
        return std::nullopt;
    }
    const QString fallback = QStringLiteral("这篇内容超适合Lumo");
    const QString shareTitle = info->shareTitleText();
    const QString shareDesc = info->shareDescText();
    const QString shareContent = info->shareContentText();
    // The title falls back from the share title to the description, then to the fixed text. With
    // type 0, title "A", no description, no content and a pick of 2, the title is "A", and both
    // content and desc are the third text of the list below.
    QString title = !shareTitle.isEmpty() ? shareTitle : (!shareDesc.isEmpty() ? shareDesc : fallback);
    QString text;
    if (feed.type.value_or(0) != 0) {
        text = QStringLiteral("来自Lumozol的内容分享");
    } else if (!shareDesc.isEmpty()) {
        text = shareDesc;
    } else {
        static const QStringList texts = { fallback, QStringLiteral("Lumo才是人间值得"),
            QStringLiteral("Lumo的灵魂是有趣的"), QStringLiteral("带薪Lumo不快乐吗") };
        // pickFallback is called only on this path, and its answer is forced into the list: 7
        // becomes 3 and -1 becomes 0.
        text = texts.at(qBound(0, pickFallback(), int(texts.size()) - 1));
    }
    const QString desc = !shareContent.isEmpty() ? shareContent : text;
    CommentShareRequest request;
    // left counts UTF-16 code units and returns a shorter text whole.
    request.title = title.left(500);
    request.content = text.left(500);
    request.desc = desc;
    request.url = info->shareUrlText();
    request.page = TrackPage::contentDetail;
    request.shareType = TrackParShareType::feed;
    request.showReport = true;
    request.isCollection = feed.isCollectedValue();
    request.feedId = feed.idValue();
    return request;
}

void CommentWidgetState::gotoMoreHelp(QObject *context)
{
    if (!_feed) {
        return;
    }
    // The upper bound is exclusive, so this yields 0 to 3, one index for each fallback text.
    std::optional<CommentShareRequest> request
        = shareRequestFor(*_feed, [] { return int(QRandomGenerator::global()->bounded(4)); });
    if (request) {
        CommentServices::shareSetup(context, std::move(*request));
    }
}

void CommentWidgetState::onDraftEvent(const CommentDraftEvent &event)
{
    // The type is compared as well as the id, because the draft of another comment type could
    // carry the same number.
    if (event.type != CommentType::feed || !_feed || event.id != _feed->idValue()) {
        return;
    }
    _draftText = event.text;
    _hasDraft = !event.text.isEmpty();
    Q_EMIT changed();
}

void CommentWidgetState::onCommentEvent(const CommentFeedEvent &event)
{
    if (!_feed || event.feedId != _feed->idValue()) {
        return;
    }
    // The live record is counted once for every screen (LiveCommentCounts); only the bar's own
    // copy of the detail answer is counted here.
    if (!_shared || _shared->record() != _feed) {
        // A new comment takes 12 to 13; every other event type takes it to 11.
        const qint64 count = _feed->commentNum().value_or(0);
        _feed->setCommentNum(event.type == PostFeedCommentType::comment ? count + 1 : count - 1);
    }
    // Posting uses up the text shown in the bar, while other event types leave an unsent draft in
    // place.
    if (event.type == PostFeedCommentType::comment) {
        _hasDraft = false;
        _draftText.clear();
    }
    Q_EMIT changed();
}
