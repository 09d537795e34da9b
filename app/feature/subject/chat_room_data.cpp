/*
 * Builds a chat room from the merged topic answer; a missing comment list leaves the room without
 * comments, and a missing hasMore counts as false.
 */
#include "feature/subject/chat_room_data.h"

ChatRoomData ChatRoomData::fromMerge(const SubjectDetailMergeBean &merged)
{
    ChatRoomData room;
    if (merged.topicCommentList) {
        const TopicMergeCommentsResult &page = *merged.topicCommentList;
        if (page.commentList) {
            room.comments = *page.commentList;
        }
        room.cursor = page.cursor;
        room.hasMore = page.hasMore.value_or(false);
    }
    room.vote = merged.vote;
    return room;
}
