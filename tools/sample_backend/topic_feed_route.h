#pragma once

#include <QString>

class FakeBackend;

// The topic feed list of the sample back end, as the real service answers it per topic: every item
// the fixtures list under the topic (its own files "GET/tarvo/aggr/topic/topicFeed/v1/list_<topicId>.json"
// and "..._more.json", and the other lists), newest first, a page the size of the topic's own first
// file (else 20) from the cursor "c_<index>"; "sort" "1" orders the whole list oldest first. A
// missing, empty or non-numeric "topicId" gets the envelope {"status": 400}.
void installTopicFeedRoute(FakeBackend &backend, const QString &fixtureDir);
