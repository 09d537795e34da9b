#pragma once

// The kind of list that shows a feed item; the item's time text depends on it.
enum class CurrentPage {
    defaultPage,
    homeSubscribeFeedPage,
    homeSubscribeTopicPage,
    myCollection,
    recentReadPage,
    todayRecommendPage,
    topicDetailPage,
};
