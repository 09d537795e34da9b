/*
 * Handles taps on a like button: it flips the shared comment at once and then sends the matching
 * request. isRequesting_ blocks further taps until the answer or a failure arrives. Since the bean
 * is shared with C++ rows, a change made here shows in the row's data as well.
 */
#include "feature/comment/comment_like_state.h"

#include "common/net/net_exception.h"
#include "common/session/user_model.h"
#include "common/track/track_manager.h"
#include "feature/comment/comment_net_api.h"
#include "common/theme/app_screen_media.h"

#include <QPointer>
#include <algorithm>
#include <nlohmann/json.hpp>

CommentLikeState::CommentLikeState(QObject *parent)
    : QObject(parent)
{
}

void CommentLikeState::setComment(std::shared_ptr<TopicCommentBean> comment)
{
    _comment = std::move(comment);
    Q_EMIT changed();
}

QVariant CommentLikeState::commentValue() const
{
    return _comment ? QVariant::fromValue(*_comment) : QVariant();
}

// A value that is no TopicCommentBean, such as undefined from QML, clears the comment; the button
// then shows no like and ignores taps.
void CommentLikeState::setCommentValue(const QVariant &value)
{
    setComment(value.canConvert<TopicCommentBean>()
            ? std::make_shared<TopicCommentBean>(value.value<TopicCommentBean>())
            : nullptr);
}

QString CommentLikeState::countText() const
{
    return likeCount() < 1 ? QString() : QString::number(likeCount());
}

void CommentLikeState::tap()
{
    _tap();
}

QCoro::Task<void> CommentLikeState::_tap()
{
    if (isRequesting_ || !_comment) {
        co_return;
    }
    isRequesting_ = true;
    // The bean is shared with the row: keep it for the request even if the button goes.
    const std::shared_ptr<TopicCommentBean> comment = _comment;
    // Read before the flip: the report, the local store, the new count and the choice of request
    // all depend on the state before the tap.
    const bool wasLiked = comment->liked;
    TrackManager::ClickArgs click;
    click.page = TrackPage::chatRoom;
    click.content = wasLiked ? QStringLiteral("2") : QStringLiteral("1");
    click.topicId = topicId;
    TrackManager::click(TrackClick::likes, click);

    const QString entityId = comment->primaryId();
    const int entityType = comment->entityType();
    if (UserModel::get().isTokenEmpty()) {
        wasLiked ? AppScreenMedia::removeLike(entityId) : AppScreenMedia::addLike(entityId);
    }
    if (wasLiked) {
        comment->liked = false;
        // The count stops at 0: a liked comment whose count is already 0 stays at 0 instead of
        // going to -1.
        comment->likeCount = std::max<qint64>(0, comment->likeCount - 1);
    } else {
        comment->liked = true;
        comment->likeCount += 1;
    }
    Q_EMIT changed();

    // The button can be destroyed during the request, so its members are touched afterwards only
    // if self is still set.
    QPointer<CommentLikeState> self(this);
    try {
        if (wasLiked) {
            BaseResponse<nlohmann::ordered_json> answer = co_await qzPostCommentCancelLike(entityId, entityType);
            Q_UNUSED(answer)
        } else {
            BaseResponse<nlohmann::ordered_json> answer = co_await qzPostCommentLike(entityId, entityType);
            Q_UNUSED(answer)
        }
    } catch (const NetException &) {
        // The shown state stays as the tap left it.
    }
    if (self) {
        isRequesting_ = false;
        Q_EMIT changed();
    }
}
