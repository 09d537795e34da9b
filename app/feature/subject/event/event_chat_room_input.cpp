/*
 * Backs the chat-room sheet's comment entry: the properties show the topic's saved draft or a
 * placeholder, and open() leads through the comment gate to the input sheet. The sheet's callbacks
 * return here, a posted comment going into the room holder and a dismissal emitting changed() so
 * that the draft is read again.
 */
#include "feature/subject/event/event_chat_room_input.h"

#include "common/track/track_manager.h"
#include "common/utils/global_screen_utils.h"
#include "feature/comment/comment_input_page.h"
#include "feature/comment/comment_util.h"
#include "feature/subject/event/chat_room_holder.h"

EventChatRoomInput::EventChatRoomInput(QObject *parent)
    : QObject(parent)
{
}

QString EventChatRoomInput::entryText() const
{
    const auto draft = CommentUtil::get().getTopicDraft(m_topicId.toLongLong());
    if (draft && !draft->isEmpty()) {
        return *draft;
    }
    return QStringLiteral("说点什么...");
}

bool EventChatRoomInput::hasDraft() const
{
    const auto draft = CommentUtil::get().getTopicDraft(m_topicId.toLongLong());
    return draft && !draft->isEmpty();
}

void EventChatRoomInput::open(QObject *context)
{
    openTask(context);
}

QCoro::Task<void> EventChatRoomInput::openTask(QPointer<QObject> context)
{
    TrackManager::ClickArgs click;
    click.page = TrackPage::chatRoom;
    click.topicId = m_topicId;
    TrackManager::click(TrackClick::comment, click);
    // The gate suspends this coroutine, and the object may be destroyed meanwhile; members are
    // touched again only after the check of self.
    QPointer<EventChatRoomInput> self(this);
    const bool allowed = co_await CommentUtil::get().canComment(context);
    if (!allowed || !self) {
        co_return;
    }
    CommentInputArgs named;
    named.topicId = m_topicId.toLongLong();
    named.onTopicComment = [self](const TopicCommentBean &comment) {
        // The room is held weakly, so a comment posted after it has gone is not inserted here.
        if (self && self->m_holder) {
            self->m_holder->insertComment(comment);
        }
    };
    named.onDismissed = [self] {
        if (self) {
            Q_EMIT self->changed();
        }
    };
    showCommentInputPage(CommentType::topic, context ? context.data() : GlobalScreenUtils::context.data(),
        m_topicId.toLongLong(), std::move(named));
}
