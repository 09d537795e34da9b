#pragma once

#include <QString>

class FakeBackend;

// The comment lists, paged from the files under fixtures/comment/:
// GET "/tarvo/comment/feed/comment/list": any feed's comments (feed_comments.json), 10 a page,
// newest first; "min_cursor" asks for the comments older than that creation time.
// GET "/tarvo/aggr/topic/comment/v1/list": the chat-room comments after the topic's first page
// (topic_comments.json), "limit" a page, the cursor being "cm_<index>".
// GET "/tarvo/aggr/topic/comment/reply/v1/list": a comment's replies (topic_replies.json, by
// comment id), "limit" a page, the cursor being the index of the next reply.
void installCommentRoutes(FakeBackend &backend, const QString &fixtureDir);
