#pragma once

#include "model/comment/topic_comment_bean.h"
#include "model/topic/topic_pages.h"
#include "model/vote/vote_bean.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// The chat room of one event topic, shared by the timeline, the comment strip and the chat-room
// sheet: the sheet pages comments and replies into it in place and then tells the others.
struct ChatRoomData {
    std::vector<TopicCommentBean> comments; // in the back end's order; a posted comment goes first
    std::optional<VoteBean> vote;
    std::optional<QString> cursor; // where the next page of comments starts
    bool hasMore = false;
    QHash<QString, std::vector<TopicCommentBean>> replies; // by comment id: the replies loaded so far
    QHash<QString, QString> replyCursors; // by comment id: where its next page of replies starts

    // The room from the merged first screen of the topic: its first page of comments and its vote.
    static ChatRoomData fromMerge(const SubjectDetailMergeBean &merged);

    // A vote alone is content; otherwise the room needs comments.
    bool roomHasContent() const { return vote.has_value() || !comments.empty(); }
};
