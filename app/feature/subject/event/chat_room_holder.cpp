/*
 * Changes the shared chat room in place and emits changed() after each change, so that the views
 * reading it redraw.
 */
#include "feature/subject/event/chat_room_holder.h"

#include "common/track/track_manager.h"

ChatRoomHolder::ChatRoomHolder(ChatRoomData room, QObject *parent)
    : QObject(parent)
    , m_room(std::make_unique<ChatRoomData>(std::move(room)))
{
}

void ChatRoomHolder::replace(ChatRoomData room)
{
    *m_room = std::move(room);
    // Raised before the signal, so whoever handles changed() already sees the new number.
    ++m_generation;
    execNotify();
}

void ChatRoomHolder::insertComment(const TopicCommentBean &comment)
{
    m_room->comments.insert(m_room->comments.begin(), comment);
    execNotify();
}

void ChatRoomHolder::voted(const QString &topicId)
{
    TrackManager::ClickArgs args;
    args.page = TrackPage::chatRoom;
    args.topicId = topicId;
    // The report names the vote under "optionId" and the option voted under "voteId".
    if (const VoteBean *record = vote()) {
        args.optionId = record->id;
        args.voteId = record->votedVpId;
    }
    // Sent even when the room has no vote record, then with the topic id alone.
    TrackManager::click(TrackClick::vote, args);
    execNotify();
}
