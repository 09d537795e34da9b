#pragma once

#include "model/feed/feed_pages.h"
#include "model/topic/topic_bean_data.h"
#include "model/vote/vote_bean.h"

// Pages of topics, and the merged data of a topic page.

// The user's topics with recommended topics.
struct UserTopicsBean : JsonConvert {
    LUMO_JSON_RECORD(UserTopicsBean)

    std::optional<bool> hasMore;
    std::optional<std::vector<TopicBeanData>> data;
    std::optional<std::vector<TopicBeanData>> recommendTopics;
};
LUMO_JSON_HELPERS(UserTopicsBean, userTopicsBean)

struct RecommendTopicBean : JsonConvert {
    LUMO_JSON_RECORD(RecommendTopicBean)

    std::optional<std::vector<TopicBeanData>> recommendTopics;
};
LUMO_JSON_HELPERS(RecommendTopicBean, recommendTopicBean)

// One page of the topics that the user subscribes to.
struct MySubscribeData : JsonConvert {
    LUMO_JSON_RECORD(MySubscribeData)

    std::optional<std::vector<TopicBeanData>> data;
    std::optional<bool> hasMore;
    std::optional<qint64> subscribedCount;
};
LUMO_JSON_HELPERS(MySubscribeData, mySubscribeData)

// One cursor page of a topic's feed items.
struct TopicFeedsResult : JsonConvert {
    LUMO_JSON_RECORD(TopicFeedsResult)

    std::optional<QString> cursor;
    std::optional<bool> hasMore;
    std::optional<std::vector<FeedBeanData>> data;
};
LUMO_JSON_HELPERS(TopicFeedsResult, topicFeedsResult)

// One cursor page of a topic's comments together with replies.
struct TopicMergeCommentsResult : JsonConvert {
    LUMO_JSON_RECORD(TopicMergeCommentsResult)

    std::optional<QString> cursor;
    std::optional<bool> hasMore;
    std::optional<std::vector<TopicCommentBean>> commentList;
    std::optional<std::vector<TopicCommentBean>> replyList;
};
LUMO_JSON_HELPERS(TopicMergeCommentsResult, topicMergeCommentsResult)

// The merged data of a topic page.
struct SubjectDetailMergeBean : JsonConvert {
    LUMO_JSON_RECORD(SubjectDetailMergeBean)

    std::optional<TopicFeedsResult> feedList;
    std::optional<MediaViewpointBean> mediaView;
    std::optional<TopicMergeCommentsResult> topicCommentList;
    std::optional<VoteBean> vote;
};
LUMO_JSON_HELPERS(SubjectDetailMergeBean, subjectDetailMergeBean)
