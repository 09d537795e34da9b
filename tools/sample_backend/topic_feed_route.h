#pragma once

#include <QString>

class FakeBackend;

// The topic feed list of the sample back end, as the real service answers it per topic: the page
// of "GET/tarvo/aggr/topic/topicFeed/v1/list_<topicId>.json" (a load-more with a cursor gets
// "..._<topicId>_more.json"), else the shared list; "sort" "1" turns the page oldest first. A
// missing, empty or non-numeric "topicId" gets the envelope {"status": 400}.
void installTopicFeedRoute(FakeBackend &backend, const QString &fixtureDir);
