#include "model/topic/topic_pages.h"

#include "model/generated/json/base/json_convert_engine.h"

// clang-format off
LUMO_JSON_TABLE(UserTopicsBean, userTopicsBean,
    jsonField("has_more", &UserTopicsBean::hasMore),
    jsonField("data", &UserTopicsBean::data),
    jsonField("recommend_topics", &UserTopicsBean::recommendTopics))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(RecommendTopicBean, recommendTopicBean,
    jsonField("recommend_topics", &RecommendTopicBean::recommendTopics))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(MySubscribeData, mySubscribeData,
    jsonField("data", &MySubscribeData::data),
    jsonField("hasMore", &MySubscribeData::hasMore),
    jsonField("subscribedCount", &MySubscribeData::subscribedCount))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(TopicFeedsResult, topicFeedsResult,
    jsonField("cursor", &TopicFeedsResult::cursor),
    jsonField("hasMore", &TopicFeedsResult::hasMore),
    jsonField("data", &TopicFeedsResult::data))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(TopicMergeCommentsResult, topicMergeCommentsResult,
    jsonField("cursor", &TopicMergeCommentsResult::cursor),
    jsonField("hasMore", &TopicMergeCommentsResult::hasMore),
    jsonField("commentList", &TopicMergeCommentsResult::commentList),
    jsonField("replyList", &TopicMergeCommentsResult::replyList))
// clang-format on

// clang-format off
LUMO_JSON_TABLE(SubjectDetailMergeBean, subjectDetailMergeBean,
    jsonField("feedList", &SubjectDetailMergeBean::feedList),
    jsonField("mediaView", &SubjectDetailMergeBean::mediaView),
    jsonField("topicCommentList", &SubjectDetailMergeBean::topicCommentList),
    jsonField("vote", &SubjectDetailMergeBean::vote))
// clang-format on
