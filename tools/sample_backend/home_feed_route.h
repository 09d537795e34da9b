#pragma once

#include <QString>

class FakeBackend;

// The subscribed feed of the home tab: the items of the user's subscribed topics, newest first;
// with a "topicId" the topic's own list (every item the fixtures file under it, newest first, as
// its page lists them); a page at a time by cursor.
void installHomeFeedRoute(FakeBackend &backend, const QString &fixtureDir);
