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

#include <QTimer>

namespace {
int g_openDelayMs = 300;
int g_closeDelayMs = 100;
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
    CommentUtil &drafts = CommentUtil::get();
    std::optional<QString> draft;
    switch (_args.type) {
    case CommentType::feed:
        draft = drafts.getFeedDraft(_args.feedId.value_or(0));
        break;
    case CommentType::topic:
        draft = drafts.getTopicDraft(_args.topicId.value_or(0));
        break;
    case CommentType::reply:
        draft = drafts.getReplyDraft(draftKey());
        break;
    }
    if (draft && !draft->isEmpty()) {
        _text = *draft;
        _hasText = true;
    }
}

CommentHalfScreenBottomState::~CommentHalfScreenBottomState()
{
    dispose();
}

int CommentHalfScreenBottomState::count() const
{
    return graphemeCount(_text);
}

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
    switch (_args.type) {
    case CommentType::feed:
        return QString::number(_args.feedId.value_or(0));
    case CommentType::topic:
        return QString::number(_args.topicId.value_or(0));
    case CommentType::reply:
        return _args.comment ? _args.comment->primaryId() : QString();
    }
    return QString();
}

QString CommentHalfScreenBottomState::textEdited(const QString &edited)
{
    const QString accepted = clampToGraphemes(edited, _maxLength);
    if (accepted == _text) {
        return accepted;
    }
    setText(accepted);
    return accepted;
}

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

QObject *CommentHalfScreenBottomState::toastContext() const
{
    return _context ? _context.data() : GlobalScreenUtils::context.data();
}

void CommentHalfScreenBottomState::comment()
{
    _comment();
}

QCoro::Task<void> CommentHalfScreenBottomState::_comment()
{
    if (_isPosting) {
        co_return;
    }
    if (!_hasText || _text.trimmed().isEmpty()) {
        QZToastUtils::showToast(toastContext(), QStringLiteral("不可发布空白内容"));
        co_return;
    }
    QZLoading::showLoading(toastContext());
    _isPosting = true;
    Q_EMIT changed();

    QPointer<CommentHalfScreenBottomState> self(this);
    const QString posted = _text;
    const CommentType type = _args.type;
    const qint64 feedId = _args.feedId.value_or(0);
    const qint64 topicId = _args.topicId.value_or(0);
    const QString replyToId = draftKey();
    std::optional<BaseResponse<CommentBean>> feedAnswer;
    std::optional<BaseResponse<TopicCommentBean>> topicAnswer;
    std::optional<NetException> failure;
    try {
        switch (type) {
        case CommentType::feed: {
            BaseResponse<CommentBean> answer = co_await qzPostFeedComment(posted, feedId);
            feedAnswer = std::move(answer);
            break;
        }
        case CommentType::topic: {
            BaseResponse<TopicCommentBean> answer = co_await qzPostTopicComment(posted, topicId);
            topicAnswer = std::move(answer);
            break;
        }
        case CommentType::reply: {
            BaseResponse<TopicCommentBean> answer = co_await qzPostReplyComment(posted, replyToId, topicId);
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
    QZLoading::dismissLoading();
    if (!self) {
        // The sheet went away while its post ran: the comment exists now, so its draft goes and
        // the counts still follow; nothing that needs the sheet runs.
        if (!failure) {
            CommentUtil &drafts = CommentUtil::get();
            switch (type) {
            case CommentType::feed:
                drafts.removeFeedDraft(feedId);
                EventBusUtil::fire(CommentFeedEvent { feedId, PostFeedCommentType::comment });
                break;
            case CommentType::topic:
                drafts.removeTopicDraft(topicId);
                EventBusUtil::fire(CommentTopicEvent {});
                break;
            case CommentType::reply:
                drafts.removeReplyDraft(replyToId);
                break;
            }
        }
        co_return;
    }
    if (failure) {
        QZToastUtils::showToast(toastContext(), failure->toString());
        _isPosting = false;
        Q_EMIT changed();
        co_return;
    }
    // The post is over; the text is cleared below, so a second tap cannot send it again.
    _isPosting = false;
    switch (type) {
    case CommentType::feed:
        feedSuccess(*feedAnswer, posted);
        break;
    case CommentType::topic:
        topicSuccess(*topicAnswer, posted);
        break;
    case CommentType::reply:
        replySuccess(*topicAnswer, posted);
        break;
    }
}

void CommentHalfScreenBottomState::toastSuccess(const EnvelopeHead &response)
{
    const QString desc = response.desc.value_or(QString());
    QZToastUtils::showToast(toastContext(), desc.isEmpty() ? QStringLiteral("发布成功") : desc);
}

void CommentHalfScreenBottomState::feedSuccess(const BaseResponse<CommentBean> &response, const QString &posted)
{
    const qint64 feedId = _args.feedId.value_or(0);
    CommentUtil::get().removeFeedDraft(feedId);
    toastSuccess(response);
    std::optional<CommentBean> created = response.data;
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    if (created && info) {
        CommentUser user;
        user.userId = info->uidValue();
        user.avatar = info->avatarText();
        user.nickname = info->nicknameText();
        created->user = user;
    }
    if (created && _args.onFeedComment) {
        _args.onFeedComment(*created);
    }
    EventBusUtil::fire(CommentFeedEvent { feedId, PostFeedCommentType::comment });
    TrackManager::ClickArgs click;
    click.content = posted;
    if (created && created->commentId.raw()) {
        click.commentId = QString::number(*created->commentId.raw());
    }
    if (_args.topicId) {
        click.topicId = QString::number(*_args.topicId);
    }
    click.feedId = QString::number(feedId);
    click.page = TrackPage::hlfDialogInputComment;
    TrackManager::click(TrackClick::postComment, click);
    _commentSuccessAnim();
}

namespace {
TopicCommentUser localUser(const UserInfo &info)
{
    TopicCommentUser user;
    user.userId = info.uidValue();
    user.avatar = info.avatarText();
    user.nickname = info.nicknameText();
    return user;
}
} // namespace

void CommentHalfScreenBottomState::topicSuccess(const BaseResponse<TopicCommentBean> &response, const QString &posted)
{
    const qint64 topicId = _args.topicId.value_or(0);
    CommentUtil::get().removeTopicDraft(topicId);
    toastSuccess(response);
    std::optional<TopicCommentBean> created = response.data;
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    if (created && info) {
        created->user = localUser(*info);
        created->createTime = TimeUtil::currentTimeStamp();
    }
    if (created && _args.onTopicComment) {
        _args.onTopicComment(*created);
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
    _commentSuccessAnim();
}

void CommentHalfScreenBottomState::replySuccess(const BaseResponse<TopicCommentBean> &response, const QString &posted)
{
    CommentUtil::get().removeReplyDraft(draftKey());
    toastSuccess(response);
    std::optional<TopicCommentBean> created = response.data;
    const std::optional<UserInfo> info = UserModel::get().getUserInfo();
    if (created && info) {
        created->user = localUser(*info);
        TopicCommentUser replyTo;
        replyTo.userId = 0;
        if (_args.comment && _args.comment->user.raw()) {
            const TopicCommentUser &author = *_args.comment->user.raw();
            replyTo.userId = author.userId.raw().value_or(0);
            replyTo.avatar = author.avatarText();
            replyTo.nickname = author.nicknameText();
        } else {
            replyTo.avatar = QString();
            replyTo.nickname = QString();
        }
        created->replyToUser = replyTo;
        if (_args.comment) {
            created->parentCommentId = _args.comment->theParentCommentId();
            created->replyToId = _args.comment->primaryId();
        }
        created->createTime = TimeUtil::currentTimeStamp();
    }
    if (created && _args.onCommentReply) {
        _args.onCommentReply(*created);
    }
    TrackManager::ClickArgs click;
    click.content = posted;
    if (created) {
        click.commentId = created->id;
    }
    if (_args.topicId) {
        click.topicId = QString::number(*_args.topicId);
    }
    click.page = TrackPage::hlfDialogInputComment;
    TrackManager::click(TrackClick::postComment, click);
    _commentSuccessAnim();
}

void CommentHalfScreenBottomState::_commentSuccessAnim()
{
    _hasText = false;
    _text.clear();
    Q_EMIT changed();
    dismissCommentHalfScreen(true);
}

void CommentHalfScreenBottomState::startHalfScreenAnim()
{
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
    if (_closing) {
        return;
    }
    _closing = true;
    Q_EMIT changed();
    Q_EMIT dismissStarted();
}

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
        Q_EMIT closeRequested();
    });
}

void CommentHalfScreenBottomState::dispose()
{
    if (_disposed) {
        return;
    }
    _disposed = true;
    QZLoading::dismissLoading();
    if (_args.type == CommentType::feed) {
        EventBusUtil::fire(CommentDraftEvent { CommentType::feed, _args.feedId, _text });
    } else if (_args.type == CommentType::topic) {
        EventBusUtil::fire(CommentDraftEvent { CommentType::topic, std::nullopt, _text });
    }
    Q_EMIT closed();
}
