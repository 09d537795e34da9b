#pragma once

#include <QString>

class FakeBackend;

// The comment lists, paged from the files under fixtures/comment/ with what this run posted and
// deleted (the back end's SampleState):
// GET "/tarvo/comment/feed/comment/list": a feed's comments (posted ones, then feed_comments.json),
// 10 a page, newest first; "min_cursor" asks for the comments older than that creation time,
// "max_cursor" for the ones newer than it.
// GET "/tarvo/aggr/topic/comment/v1/list": the chat-room comments after the topic's first page
// (topic_comments.json), "limit" a page, the cursor being "cm_<index>".
// GET "/tarvo/aggr/topic/comment/reply/v1/list": a comment's replies (topic_replies.json by comment
// id, then the posted ones), "limit" a page, the cursor being the index of the next reply.
void installCommentRoutes(FakeBackend &backend, const QString &fixtureDir);
