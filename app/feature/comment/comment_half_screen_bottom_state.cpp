/*
 * Keeps the text of a comment input sheet, sends it and closes the sheet afterwards. Edits go
 * through textEdited() into the draft store, so a new sheet on the same target starts with what
 * was left. _comment() finishes from copies and two shared lists, runningPosts() and openSheets(),
 * because the sheet may have gone before the answer comes. On success the target's success
 * function runs and the waiting sheets whose text is unchanged close. Closing passes from
 * dismissCommentHalfScreen() through the view's fade to backgroundFadedOut() and closeRequested.
 * Nothing locks the shared lists, so all of this has to stay on one thread.
 */
#include "feature/comment/comment_half_screen_bottom_state.h"

#include "common/event_bus/event_bus_util.h"
#include "common/net/net_exception.h"
#include "common/platform/host_platform.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "common/utils/time_util.h"
#include "common/widgets/qz_loading/qz_loading.h"
#include "common/widgets/qz_toast/qz_toast.h"
#include "feature/comment/comment_net_api.h"
#include "feature/comment/comment_text_limit.h"
#include "feature/comment/comment_util.h"

#include <QList>
#include <QSet>
#include <QTimer>
#include <utility>

namespace {
// Milliseconds, shared by every sheet. Each value is read when its timer starts, so a change
// reaches only later openings and closings.
int g_openDelayMs = 300;
int g_closeDelayMs = 100;

// The targets whose post is under way, and the sheets that are open. A post outlives the sheet
// that sent it (a tap on the dimming layer closes the sheet at any time), so its answer is handled
// without the sheet; a sheet opened on a target whose post still runs waits for that post instead
// of sending the same text a second time.
QSet<QString> &runningPosts()
{
    // Built at the first call, so the set exists whatever the order in which other static objects
    // are set up.
    static QSet<QString> posts;
    return posts;
}

// The pointers are plain ones: the constructor adds a sheet and the destructor takes it out, so no
// entry outlives its sheet.
QList<CommentHalfScreenBottomState *> &openSheets()
{
    static QList<CommentHalfScreenBottomState *> sheets;
    return sheets;
}

// Names the target within its type. A missing feed or topic id gives "0", and a reply without a
// target comment gives an empty string.
QString draftKeyOf(const CommentInputArgs &args)
{
    switch (args.type) {
    case CommentType::feed:
        return QString::number(args.feedId.value_or(0));
    case CommentType::topic:
        return QString::number(args.topicId.value_or(0));
    case CommentType::reply:
        return args.comment ? args.comment->primaryId() : QString();
    }
    return QString();
}

// Reads what setText() writes and removeDraft() clears. The three must use the same id for each
// type, or a sent text would come back as a draft.
std::optional<QString> readDraft(const CommentInputArgs &args)
{
    CommentUtil &drafts = CommentUtil::get();
    switch (args.type) {
    case CommentType::feed:
        return drafts.getFeedDraft(args.feedId.value_or(0));
    case CommentType::topic:
        return drafts.getTopicDraft(args.topicId.value_or(0));
    case CommentType::reply:
        return drafts.getReplyDraft(draftKeyOf(args));
    }
    return std::nullopt;
}

void removeDraft(const CommentInputArgs &args)
{
    CommentUtil &drafts = CommentUtil::get();
    switch (args.type) {
    case CommentType::feed:
        drafts.removeFeedDraft(args.feedId.value_or(0));
        break;
    case CommentType::topic:
        drafts.removeTopicDraft(args.topicId.value_or(0));
        break;
    case CommentType::reply:
        drafts.removeReplyDraft(draftKeyOf(args));
        break;
    }
}

// The server's own message wins; an absent or empty one falls back to the fixed text.
void toastSuccess(QObject *context, const EnvelopeHead &response)
{
    const QString desc = response.desc.value_or(QString());
    QZToastUtils::showToast(context, desc.isEmpty() ? QStringLiteral("发布成功") : desc);
}

// Topic comments and replies share this user type; feedSuccess() fills a CommentUser itself.
TopicCommentUser localUser(const UserInfo &info)
{
    TopicCommentUser user;
    user.userId = info.uidValue();
    user.avatar = info.avatarText();
    user.nickname = info.nicknameText();
    return user;
}

// The success steps of each target that do not need the sheet: the toast, the caller's callback
// (which puts the comment into the open list), the event and the click report.
void feedSuccess(
    const CommentInputArgs &args, QObject *context, const BaseResponse<CommentBean> &response, const QString &posted)
{
    const qint64 feedId = args.feedId.value_or(0);
    toastSuccess(context, response);
    std::optional<CommentBean> created = response.data;
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    // The author is filled in from the local session, so the callback gets a comment that can be
    // shown as it is. With no user info it is passed on as the server sent it.
    if (created && info) {
        CommentUser user;
        user.userId = info->uidValue();
        user.avatar = info->avatarText();
        user.nickname = info->nicknameText();
        created->user = user;
    }
    if (created && args.onFeedComment) {
        args.onFeedComment(*created);
    }
    EventBusUtil::fire(CommentFeedEvent { feedId, PostFeedCommentType::comment });
    TrackManager::ClickArgs click;
    click.content = posted;
    // The click is reported even when the answer carries no comment; it then has no comment id.
    if (created && created->commentId.raw()) {
        click.commentId = QString::number(*created->commentId.raw());
    }
    if (args.topicId) {
        click.topicId = QString::number(*args.topicId);
    }
    click.feedId = QString::number(feedId);
    click.page = TrackPage::hlfDialogInputComment;
    TrackManager::click(TrackClick::postComment, click);
}

void topicSuccess(const CommentInputArgs &args, QObject *context, const BaseResponse<TopicCommentBean> &response,
    const QString &posted)
{
    const qint64 topicId = args.topicId.value_or(0);
    toastSuccess(context, response);
    std::optional<TopicCommentBean> created = response.data;
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    // Author and time come from this device and replace whatever the answer holds. Both stay
    // untouched when there is no user info.
    if (created && info) {
        created->user = localUser(*info);
        created->createTime = TimeUtil::currentTimeStamp();
    }
    if (created && args.onTopicComment) {
        args.onTopicComment(*created);
    }
    EventBusUtil::fire(CommentTopicEvent {});
    TrackManager::ClickArgs click;
    click.content = posted;
    if (created) {
        click.commentId = created->commentId;
    }
    click.topicId = QString::number(topicId);
    click.page = TrackPage::hlfDialogInputComment;
    TrackManager::click(TrackClick::postComment, click);
}

void replySuccess(const CommentInputArgs &args, QObject *context, const BaseResponse<TopicCommentBean> &response,
    const QString &posted)
{
    toastSuccess(context, response);
    std::optional<TopicCommentBean> created = response.data;
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    if (created && info) {
        created->user = localUser(*info);
        // Describes the author being answered. If that author is unknown, id 0 with an empty
        // avatar and nickname stands in, so the field is set either way.
        TopicCommentUser replyTo;
        replyTo.userId = 0;
        if (args.comment && args.comment->user.raw()) {
            const TopicCommentUser &author = *args.comment->user.raw();
            replyTo.userId = author.userId.raw().value_or(0);
            replyTo.avatar = author.avatarText();
            replyTo.nickname = author.nicknameText();
        } else {
            replyTo.avatar = QString();
            replyTo.nickname = QString();
        }
        created->replyToUser = replyTo;
        if (args.comment) {
            // The primaryId() below is also the id the reply was sent to, since draftKeyOf()
            // returns it for replies.
            created->parentCommentId = args.comment->theParentCommentId();
            created->replyToId = args.comment->primaryId();
        }
        created->createTime = TimeUtil::currentTimeStamp();
    }
    if (created && args.onCommentReply) {
        args.onCommentReply(*created);
    }
    // No event is fired for a reply: here only onCommentReply tells the caller about it.
    TrackManager::ClickArgs click;
    click.content = posted;
    if (created) {
        click.commentId = created->id;
    }
    if (args.topicId) {
        click.topicId = QString::number(*args.topicId);
    }
    click.page = TrackPage::hlfDialogInputComment;
    TrackManager::click(TrackClick::postComment, click);
}
} // namespace

void CommentHalfScreenBottomState::setDelaysForTest(int openMs, int closeMs)
{
    g_openDelayMs = openMs;
    g_closeDelayMs = closeMs;
}

CommentHalfScreenBottomState::CommentHalfScreenBottomState(CommentInputArgs args, QObject *context, QObject *parent)
    : QObject(parent)
    , _args(std::move(args))
    , _context(context)
{
    // A restored draft is set directly, without setText(): it is stored already, and nobody can be
    // connected to changed() yet.
    const std::optional<QString> draft = readDraft(_args);
    if (draft && !draft->isEmpty()) {
        _text = *draft;
        _hasText = true;
    }
    // A sheet opened while a post to this target runs starts busy. _comment() finds it through
    // openSheets() and clears the flag when the answer comes.
    _isPosting = runningPosts().contains(postKey());
    openSheets().append(this);
}

CommentHalfScreenBottomState::~CommentHalfScreenBottomState()
{
    // Leaves the list before dispose() runs any receivers, so nothing they start can reach this
    // sheet through openSheets().
    openSheets().removeAll(this);
    dispose();
}

int CommentHalfScreenBottomState::count() const
{
    return graphemeCount(_text);
}

// With 12 characters typed this gives "12/300".
QString CommentHalfScreenBottomState::counterText() const
{
    return QStringLiteral("%1/%2").arg(count()).arg(_maxLength);
}

QString CommentHalfScreenBottomState::hintText() const
{
    switch (_args.type) {
    case CommentType::feed:
        return QStringLiteral("发表你的观点~");
    case CommentType::topic:
        return QStringLiteral("一起聊天吧...");
    case CommentType::reply: {
        QString nickname;
        if (_args.comment && _args.comment->user.raw()) {
            nickname = _args.comment->user.raw()->nicknameText();
        }
        return QStringLiteral("回复 ") + nickname;
    }
    }
    return QString();
}

QString CommentHalfScreenBottomState::draftKey() const
{
    return draftKeyOf(_args);
}

// Feed 7 and topic 7 have the same draft key "7"; the type number in front keeps their posts
// apart.
QString CommentHalfScreenBottomState::postKey() const
{
    return QString::number(int(_args.type)) + QLatin1Char(':') + draftKey();
}

// The view has to put the returned text back into the field itself. When a character typed after
// the 300th is cut off again, the result equals _text and the method returns without a draft write
// or a changed() signal.
QString CommentHalfScreenBottomState::textEdited(const QString &edited)
{
    const QString accepted = clampToGraphemes(edited, _maxLength);
    if (accepted == _text) {
        return accepted;
    }
    setText(accepted);
    return accepted;
}

// Writes the draft on each change, so closing the sheet needs no saving step. An empty text
// deletes the draft instead of storing it. Spaces alone count as text here and are refused only in
// _comment().
void CommentHalfScreenBottomState::setText(const QString &text)
{
    _text = text;
    CommentUtil &drafts = CommentUtil::get();
    _hasText = !text.isEmpty();
    switch (_args.type) {
    case CommentType::feed:
        _hasText ? drafts.saveFeedDraft(_args.feedId.value_or(0), text)
                 : drafts.removeFeedDraft(_args.feedId.value_or(0));
        break;
    case CommentType::topic:
        _hasText ? drafts.saveTopicDraft(_args.topicId.value_or(0), text)
                 : drafts.removeTopicDraft(_args.topicId.value_or(0));
        break;
    case CommentType::reply:
        _hasText ? drafts.saveReplyDraft(draftKey(), text) : drafts.removeReplyDraft(draftKey());
        break;
    }
    Q_EMIT changed();
}

// _context turns null by itself when its object is destroyed; the global context then takes over.
QObject *CommentHalfScreenBottomState::toastContext() const
{
    return _context ? _context.data() : GlobalScreenUtils::context();
}

// Starts the coroutine and drops its task. A QCoro task runs at once up to its first suspension
// and goes on without its handle.
void CommentHalfScreenBottomState::comment()
{
    _comment();
}

QCoro::Task<void> CommentHalfScreenBottomState::_comment()
{
    // No suspension lies between this check and setting the flag below, so two quick taps cannot
    // both send.
    if (_isPosting) {
        co_return;
    }
    // Three spaces set _hasText but are empty once trimmed, so they are refused here too.
    if (!_hasText || _text.trimmed().isEmpty()) {
        QZToastUtils::showToast(toastContext(), QStringLiteral("不可发布空白内容"));
        co_return;
    }
    QZLoading::showLoading(toastContext());
    _isPosting = true;
    Q_EMIT changed();

    // Everything the answer needs is copied: the sheet may be closed before it arrives.
    QPointer<CommentHalfScreenBottomState> self(this);
    const CommentInputArgs args = _args;
    const QPointer<QObject> context = _context;
    const QString key = postKey();
    // What the field holds, and what is sent: an Enter typed at the end is no empty last line.
    const QString typed = _text;
    const QString posted = withoutTrailingBlankLines(_text);
    const QString replyToId = draftKey();
    // Entered before the first co_await, so a sheet opened during the request sees the target as
    // busy.
    runningPosts().insert(key);
    // One of the two is filled on success: feedAnswer for a feed, topicAnswer for a topic or a
    // reply. After a failure both are empty, and the early return below keeps them from being
    // read.
    std::optional<BaseResponse<CommentBean>> feedAnswer;
    std::optional<BaseResponse<TopicCommentBean>> topicAnswer;
    std::optional<NetException> failure;
    try {
        switch (args.type) {
        case CommentType::feed: {
            BaseResponse<CommentBean> answer = co_await qzPostFeedComment(posted, args.feedId.value_or(0));
            feedAnswer = std::move(answer);
            break;
        }
        case CommentType::topic: {
            BaseResponse<TopicCommentBean> answer = co_await qzPostTopicComment(posted, args.topicId.value_or(0));
            topicAnswer = std::move(answer);
            break;
        }
        case CommentType::reply: {
            BaseResponse<TopicCommentBean> answer
                = co_await qzPostReplyComment(posted, replyToId, args.topicId.value_or(0));
            topicAnswer = std::move(answer);
            break;
        }
        }
    } catch (const NetException &e) {
        failure = e;
    } catch (...) {
        // The request functions turn every failure into a NetException; anything else is treated
        // as a network failure so the sheet never stays busy.
        failure = NetException::fromError(QStringLiteral("unexpected failure while posting"));
    }
    // Both outcomes pass here, since the handlers above catch everything; a key left in the set
    // would keep its target busy until the program ends. This object may be gone by now, so
    // members are reached only through self or the waiting list.
    runningPosts().remove(key);
    if (self) {
        // The overlay is shared: a closed sheet already took its own away, and another sheet's
        // must stay.
        QZLoading::dismissLoading();
    }
    QObject *toastAt = context ? context.data() : GlobalScreenUtils::context();
    // Collected before any toast, callback or signal runs, because those may open or destroy
    // sheets and so change openSheets() during a loop over it. The sender, if still open, is in
    // this list too.
    QList<QPointer<CommentHalfScreenBottomState>> waiting;
    for (CommentHalfScreenBottomState *sheet : std::as_const(openSheets())) {
        if (sheet->postKey() == key) {
            waiting.append(sheet);
        }
    }
    // Text and draft stay, so the user can send again; the sheets only stop being busy.
    if (failure) {
        QZToastUtils::showToast(toastAt, failure->toString());
        for (const QPointer<CommentHalfScreenBottomState> &sheet : std::as_const(waiting)) {
            if (sheet) {
                sheet->_isPosting = false;
                Q_EMIT sheet->changed();
            }
        }
        co_return;
    }
    // The sheet that sent the text closes with its field cleared, so its draft goes. Without it the
    // draft goes only while it still holds the text sent: a text written since, in a sheet opened
    // again, is kept.
    const std::optional<QString> draft = readDraft(args);
    const bool draftRemoved = self || (draft && *draft == typed);
    if (draftRemoved) {
        removeDraft(args);
    }
    // These need only the copied arguments and the answer, and they run before the sheets below
    // are told to close.
    switch (args.type) {
    case CommentType::feed:
        feedSuccess(args, toastAt, *feedAnswer, posted);
        break;
    case CommentType::topic:
        topicSuccess(args, toastAt, *topicAnswer, posted);
        break;
    case CommentType::reply:
        replySuccess(args, toastAt, *topicAnswer, posted);
        break;
    }
    // Stays false when no sheet for this target is left to fire its own draft event from
    // dispose().
    bool shown = false;
    for (const QPointer<CommentHalfScreenBottomState> &sheet : std::as_const(waiting)) {
        if (!sheet) {
            continue;
        }
        shown = true;
        // If the sender is gone, self is null and matches no live sheet, so the text alone
        // decides.
        sheet->_isPosting = false;
        // A sheet opened again while the text was being sent closes as the sender would have,
        // unless its text was changed meanwhile.
        if (sheet == self || sheet->_text == typed) {
            sheet->_commentSuccessAnim();
        } else {
            Q_EMIT sheet->changed();
        }
    }
    // Replies are left out, as in dispose(): the draft events sent here cover only feeds and
    // topics.
    if (!shown && draftRemoved && args.type != CommentType::reply) {
        // The sheet closed with the text still unsent; the comment bar learns that it went.
        EventBusUtil::fire(
            CommentDraftEvent { args.type, args.type == CommentType::feed ? args.feedId : std::nullopt, QString() });
    }
}

// Empties the members directly, since _comment() has already dealt with the stored draft;
// dispose() then reports an empty text. Passing true gets past the focus check on phones.
void CommentHalfScreenBottomState::_commentSuccessAnim()
{
    _hasText = false;
    _text.clear();
    Q_EMIT changed();
    dismissCommentHalfScreen(true);
}

void CommentHalfScreenBottomState::startHalfScreenAnim()
{
    // Ignores a second call only while the wait runs. The mask appears when it ends, and the timer
    // is bound to this object, so a sheet destroyed earlier gets no callback.
    if (_isAnimating) {
        return;
    }
    _isAnimating = true;
    TrackManager::page(TrackPage::hlfDialogInputComment);
    Q_EMIT changed();
    QTimer::singleShot(g_openDelayMs, this, [this] {
        _showMask = true;
        _isAnimating = false;
        Q_EMIT changed();
    });
}

void CommentHalfScreenBottomState::dismissCommentHalfScreen(bool fieldHasFocus)
{
    if (!fieldHasFocus && !HostPlatform::isMacOS() && !HostPlatform::isWindows()) {
        return;
    }
    // _closing is never reset, so a second tap during the fade emits nothing.
    if (_closing) {
        return;
    }
    _closing = true;
    Q_EMIT changed();
    Q_EMIT dismissStarted();
}

// Accepts only the first report after dismissCommentHalfScreen(), so onDismissed and
// closeRequested come once however often the view reports.
void CommentHalfScreenBottomState::backgroundFadedOut()
{
    if (!_closing || _fadedOut) {
        return;
    }
    _fadedOut = true;
    QTimer::singleShot(g_closeDelayMs, this, [this] {
        if (_args.onDismissed) {
            _args.onDismissed();
        }
        // Comes last because a receiver may destroy this object, as the one in
        // showCommentInputPage() does by removing the entry.
        Q_EMIT closeRequested();
    });
}

// Can be called before the destructor runs; _disposed then keeps the events from being sent twice.
void CommentHalfScreenBottomState::dispose()
{
    if (_disposed) {
        return;
    }
    _disposed = true;
    QZLoading::dismissLoading();
    // Carries the text left in the sheet: the unsent draft, or an empty string after a successful
    // post.
    if (_args.type == CommentType::feed) {
        EventBusUtil::fire(CommentDraftEvent { CommentType::feed, _args.feedId, _text });
    } else if (_args.type == CommentType::topic) {
        EventBusUtil::fire(CommentDraftEvent { CommentType::topic, std::nullopt, _text });
    }
    Q_EMIT closed();
}
